#include "base/linear_light.h"

#include <cmath>
#include <cstddef>

namespace {

std::array<std::int16_t, 256> buildToLinear() {
    std::array<std::int16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = std::int16_t(std::floor(std::pow(i / 255.0, 2.2) * 4095.0 + 0.5));
    }
    return table;
}

std::array<std::uint8_t, 4096> buildToGamma() {
    std::array<std::uint8_t, 4096> table{};
    for (int j = 0; j < 4096; ++j) {
        table[j] =
            std::uint8_t(std::floor(std::pow(j / 4095.0, 0.45454545454545453) * 255.0 + 0.5));
    }
    return table;
}

// The 2 × 2 filter of the sent canvas with the pixel size fixed, so that the compiler keeps
// the sums in registers and divides by a constant; the same sums as the general loop.
template <int bytesPerPixel>
void downsampleTwoByTwo(int outputCount, const std::uint8_t* source, std::uint8_t* destination) {
    const std::uint8_t* upper = source + std::ptrdiff_t(2) * outputCount * bytesPerPixel;
    for (int k = 0; k < outputCount; ++k) {
        const std::uint8_t* a = source + std::ptrdiff_t(k) * 2 * bytesPerPixel;
        const std::uint8_t* b = upper + std::ptrdiff_t(k) * 2 * bytesPerPixel;
        std::uint8_t* out = destination + std::ptrdiff_t(k) * bytesPerPixel;
        for (int c = 0; c < 3; ++c) {
            const int sum = toLinear[a[c]] + toLinear[a[c + bytesPerPixel]] + toLinear[b[c]] +
                            toLinear[b[c + bytesPerPixel]];
            out[c] = toGamma[std::uint16_t(sum / 4)];
        }
        if constexpr (bytesPerPixel == 4) {
            out[3] = std::uint8_t((a[3] + a[7] + b[3] + b[7]) / 4);
        }
    }
}

} // namespace

const std::array<std::int16_t, 256> toLinear = buildToLinear();
const std::array<std::uint8_t, 4096> toGamma = buildToGamma();

void downsampleLinear(int n, int outputCount, int bytesPerPixel, const std::uint8_t* source,
                      std::uint8_t* destination) {
    if (n == 2 && bytesPerPixel == 3) {
        downsampleTwoByTwo<3>(outputCount, source, destination);
        return;
    }
    if (n == 2 && bytesPerPixel == 4) {
        downsampleTwoByTwo<4>(outputCount, source, destination);
        return;
    }
    const std::ptrdiff_t sourceRow = std::ptrdiff_t(n) * outputCount * bytesPerPixel;
    const int area = n * n;
    for (int k = 0; k < outputCount; ++k) {
        int sums[4] = {0, 0, 0, 0};
        for (int row = 0; row < n; ++row) {
            const std::uint8_t* p =
                source + row * sourceRow + std::ptrdiff_t(k) * n * bytesPerPixel;
            for (int column = 0; column < n; ++column, p += bytesPerPixel) {
                sums[0] += toLinear[p[0]];
                sums[1] += toLinear[p[1]];
                sums[2] += toLinear[p[2]];
                if (bytesPerPixel == 4) {
                    sums[3] += p[3];
                }
            }
        }
        std::uint8_t* out = destination + std::ptrdiff_t(k) * bytesPerPixel;
        out[0] = toGamma[std::uint16_t(sums[0] / area)];
        out[1] = toGamma[std::uint16_t(sums[1] / area)];
        out[2] = toGamma[std::uint16_t(sums[2] / area)];
        if (bytesPerPixel == 4) {
            out[3] = std::uint8_t(sums[3] / area);
        }
    }
}
