#include "base/fast_math.h"

#include <bit>
#include <cmath>

namespace {

std::array<double, atanTableEntries + 1> buildAtanTable() {
    std::array<double, atanTableEntries + 1> table{};
    for (int i = 0; i <= atanTableEntries; ++i) {
        table[i] = std::atan(i / atanTableScale);
    }
    return table;
}

std::int16_t topMantissaBits(float value) {
    return std::int16_t((std::bit_cast<std::uint32_t>(value) & 0x7FFFFFu) >> 16);
}

std::array<std::int16_t, 256> buildSqrtTable() {
    std::array<std::int16_t, 256> table{};
    for (int i = 0; i < 128; ++i) {
        const double mantissa = 1.0 + i / 128.0;
        table[i] = topMantissaBits(float(std::sqrt(mantissa)));
        table[128 + i] = topMantissaBits(float(std::sqrt(2.0 * mantissa)));
    }
    return table;
}

} // namespace

const std::array<double, atanTableEntries + 1> atanTable = buildAtanTable();
const std::array<std::int16_t, 256> sqrtTable = buildSqrtTable();

double fastAtan(double x) {
    if (x >= 1.0 || x <= -1.0) {
        return std::atan(x);
    }
    if (x < 0.0) {
        return -fastAtan(-x);
    }
    const double y = x * atanTableScale;
    const int k = int(std::nearbyint(y - 0.5));
    const double f = y - k;
    return (1.0 - f) * atanTable[k] + f * atanTable[k + 1];
}

float fastSqrt(float x) {
    if (x == 0.0f) {
        return 0.0f;
    }
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::int32_t e = std::int32_t(bits >> 23) - 127;
    std::uint32_t m = bits & 0x7FFFFFu;
    if (e & 1) {
        m |= 1u << 23;
    }
    const std::uint32_t index = m >> 16;
    const std::uint32_t exponent = std::uint32_t((e >> 1) + 127);
    return std::bit_cast<float>((std::uint32_t(sqrtTable[index]) << 16) | (exponent << 23));
}
