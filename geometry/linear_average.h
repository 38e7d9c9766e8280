// The average of four 24-bit pixels taken in linear light, each byte position on its own:
// the sum of the four linear values, divided by 4 with truncation, back through the gamma
// table. Every resampling of the cube uses it.
#pragma once

#include "base/linear_light.h"

#include <cstdint>

inline void averageFourLinear(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                              const std::uint8_t* d, std::uint8_t* out) {
    for (int byte = 0; byte < 3; ++byte) {
        const int sum =
            toLinear[a[byte]] + toLinear[b[byte]] + toLinear[c[byte]] + toLinear[d[byte]];
        out[byte] = toGamma[unsigned(sum) / 4u];
    }
}
