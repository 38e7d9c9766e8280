#include "image/exposure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The filmic curve f(x) = x (a x + b) / (x (c x + d) + e), and its inverse for y in [0, 1].
constexpr float fa = 2.51f, fb = 0.03f, fc = 2.43f, fd = 0.59f, fe = 0.14f;

float filmic(float x) {
    // The curve reaches 1 near x = 7.2; beyond, it is white (infinity gives no quotient).
    if (x >= 16.0f) {
        return 1.0f;
    }
    return std::clamp(x * (fa * x + fb) / (x * (fc * x + fd) + fe), 0.0f, 1.0f);
}

float inverseFilmic(float y) {
    // (a − y c) x² + (b − y d) x − y e = 0; a − y c > 0 for every y ≤ 1.
    const double qa = fa - double(y) * fc, qb = fb - double(y) * fd, qc = -double(y) * fe;
    return float((-qb + std::sqrt(qb * qb - 4.0 * qa * qc)) / (2.0 * qa));
}

double srgbEncode(double v) {
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// Bytes of the sRGB transfer of v in [0, 1], at steps of 1 / encodeSteps: fine enough that
// a step moves the byte by at most about 0.05 where the transfer is steepest.
constexpr int encodeSteps = 65535;

const std::vector<std::uint8_t>& encodeTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> bytes(encodeSteps + 1);
        for (int i = 0; i <= encodeSteps; ++i) {
            bytes[std::size_t(i)] =
                std::uint8_t(std::lround(srgbEncode(double(i) / encodeSteps) * 255.0));
        }
        return bytes;
    }();
    return table;
}

// The tone curve's output in [0, 1] for scaled linear light; NaN and light at or below 0 give
// 0. The operand order makes NaN fall to 0 (std::max(0, NaN) is 0), without a branch.
template <ToneCurve curve>
float toned(float scaled) {
    const float light = std::max(0.0f, scaled);
    if constexpr (curve == ToneCurve::filmic) {
        return filmic(light);
    } else {
        return std::min(1.0f, light);
    }
}

float toned(float scaled, ToneCurve curve) {
    return curve == ToneCurve::filmic ? toned<ToneCurve::filmic>(scaled)
                                      : toned<ToneCurve::clip>(scaled);
}

std::uint8_t encoded(const std::uint8_t* table, float toned) {
    return table[std::size_t(toned * float(encodeSteps) + 0.5f)];
}

// The loop of showPixels for one curve, so that the curve is chosen once a row.
template <ToneCurve curve>
void showRow(const float* rgb, int count, float scale, std::uint8_t* bgr, std::ptrdiff_t bgrStep) {
    const std::uint8_t* table = encodeTable().data();
    for (int k = 0; k < count; ++k, rgb += 3, bgr += bgrStep) {
        bgr[0] = encoded(table, toned<curve>(rgb[2] * scale));
        bgr[1] = encoded(table, toned<curve>(rgb[1] * scale));
        bgr[2] = encoded(table, toned<curve>(rgb[0] * scale));
    }
}

} // namespace

std::string_view toneCurveName(ToneCurve curve) {
    return curve == ToneCurve::filmic ? "filmic" : "clip";
}

std::optional<ToneCurve> toneCurveNamed(std::string_view name) {
    if (name == "clip") {
        return ToneCurve::clip;
    }
    if (name == "filmic") {
        return ToneCurve::filmic;
    }
    return std::nullopt;
}

float Exposure::scale() const {
    return std::exp2(std::clamp(stops, minStops, maxStops));
}

std::uint8_t shownByte(float linear, const Exposure& exposure) {
    return encoded(encodeTable().data(), toned(linear * exposure.scale(), exposure.curve));
}

void showPixels(const float* rgb, int count, const Exposure& exposure, std::uint8_t* bgr,
                std::ptrdiff_t bgrStep) {
    if (exposure.curve == ToneCurve::filmic) {
        showRow<ToneCurve::filmic>(rgb, count, exposure.scale(), bgr, bgrStep);
    } else {
        showRow<ToneCurve::clip>(rgb, count, exposure.scale(), bgr, bgrStep);
    }
}

ShownToLinear::ShownToLinear(const Exposure& exposure) {
    // The table's steps that show as each byte: their middle is the byte's linear value.
    const std::vector<std::uint8_t>& table = encodeTable();
    std::array<int, 256> first{}, last{};
    first.fill(-1);
    for (int i = 0; i <= encodeSteps; ++i) {
        const std::uint8_t b = table[std::size_t(i)];
        if (first[b] < 0) {
            first[b] = i;
        }
        last[b] = i;
    }
    const float scale = exposure.scale();
    for (int b = 0; b < 256; ++b) {
        // Every byte is reached: the transfer's slope never exceeds a byte per step.
        const double toneValue = b == 0     ? 0.0
                                 : b == 255 ? 1.0
                                            : (first[b] + last[b]) / 2.0 / encodeSteps;
        const float curveInput = exposure.curve == ToneCurve::filmic
                                     ? inverseFilmic(float(toneValue))
                                     : float(toneValue);
        linear_[std::size_t(b)] = curveInput / scale;
    }
}
