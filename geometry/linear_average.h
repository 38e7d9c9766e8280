// The average of four pixels taken in linear light, for both pixel formats of a face: 24-bit
// pixels through the gamma tables, float pixels directly on their light. Every resampling of
// the cube uses it; the resampling code takes the channel type as a template argument and
// reads its format from PixelValues.
#pragma once

#include "base/linear_light.h"
#include "face_store/pixel_format.h"

#include <cstdint>

// The pixels whose channels are of type Value.
template <typename Value>
struct PixelValues;

template <>
struct PixelValues<std::uint8_t> {
    static constexpr PixelFormat format = PixelFormat::bgr8;
};

template <>
struct PixelValues<float> {
    static constexpr PixelFormat format = PixelFormat::rgbFloat32;
};

// Each byte position on its own: the sum of the four linear values, divided by 4 with
// truncation, back through the gamma table.
inline void averageFourLinear(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                              const std::uint8_t* d, std::uint8_t* out) {
    for (int byte = 0; byte < 3; ++byte) {
        const int sum =
            toLinear[a[byte]] + toLinear[b[byte]] + toLinear[c[byte]] + toLinear[d[byte]];
        out[byte] = toGamma[unsigned(sum) / 4u];
    }
}

// Each channel on its own: a quarter of the sum, added in this order, so that every path
// that averages floats gives the same bits.
inline void averageFourLinear(const float* a, const float* b, const float* c, const float* d,
                              float* out) {
    for (int channel = 0; channel < 3; ++channel) {
        out[channel] = ((a[channel] + b[channel]) + (c[channel] + d[channel])) * 0.25f;
    }
}

// The same for pixels given by the addresses of their first bytes.
template <typename Value>
void averageFourAt(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                   const std::uint8_t* d, Value* out) {
    averageFourLinear(reinterpret_cast<const Value*>(a), reinterpret_cast<const Value*>(b),
                      reinterpret_cast<const Value*>(c), reinterpret_cast<const Value*>(d), out);
}
