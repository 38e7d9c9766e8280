// Between linear light and the uncompressed texel formats: the sRGB transfer function of
// IEC 61966-2-1 for 8-bit colour (alpha stays linear), IEEE half and single floats, and the
// shared-exponent RGB9E5 of GL_EXT_texture_shared_exponent (its encoding procedure, "RGB9E5
// conversion", followed step by step).
#pragma once

#include "base/int_size.h"
#include "cube_maps/linear_image.h"
#include "cube_maps/rgba8_image.h"
#include "cube_maps/texel_format.h"

#include <cstdint>
#include <span>
#include <vector>

// sRGB-encoded 8-bit value to linear light, and linear light to the nearest 8-bit value.
float srgbToLinear(std::uint8_t value);
std::uint8_t linearToSrgb(float value);

// IEEE 754 binary16 with rounding to nearest even; values beyond the largest finite half
// become that value (a sky must not turn infinite), NaN becomes 0.
std::uint16_t floatToHalf(float value);
float halfToFloat(std::uint16_t half);

// One RGB9E5 word from linear red, green, blue (negative values and NaN become 0, values
// above 65408 become 65408), and back.
std::uint32_t packRgb9e5(float red, float green, float blue);
void unpackRgb9e5(std::uint32_t word, float rgb[3]);

// One R11G11B10F word from linear red, green, blue (rounded to nearest even; negative values
// and NaN become 0, values beyond the largest finite value become it), and back.
std::uint32_t packRg11b10(float red, float green, float blue);
void unpackRg11b10(std::uint32_t word, float rgb[3]);

// Large images are converted in bands of texels on up to `threads` threads.
LinearImage linearFromSrgb8(const Rgba8Image& image, unsigned threads = 1);
Rgba8Image srgb8FromLinear(const LinearImage& image, unsigned threads = 1);

// The texel bytes of an uncompressed format (8-bit formats sRGB-encoded; RGB9E5 and R11G11B10F
// drop alpha).
std::vector<std::uint8_t> encodeTexels(const LinearImage& image, TexelFormat format,
                                       unsigned threads = 1);

// The same bytes as encodeTexels(linearFromSrgb8(image), format) for the float formats, made
// from the 8-bit texels directly.
std::vector<std::uint8_t> encodeSrgb8Texels(const Rgba8Image& image, TexelFormat format,
                                            unsigned threads = 1);

// The image those bytes hold; the bytes must be imageByteCount(format, size) long.
LinearImage decodeTexels(std::span<const std::uint8_t> bytes, TexelFormat format, IntSize size);
