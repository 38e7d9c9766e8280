// How a face stores its pixels. The format is a property of the whole face: every tile of a
// face holds its pixels in it.
#pragma once

#include <cstdint>

enum class PixelFormat : std::uint8_t {
    // Blue, green, red bytes in sRGB: the faces of every picture file.
    bgr8,
    // Red, green, blue 32-bit floats in linear light: faces of high dynamic range.
    rgbFloat32,
};

constexpr int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::bgr8 ? 3 : 3 * int(sizeof(float));
}
