// The pictures the image tests embed as resources: how each pixel is made, shared by the
// generator that writes them at build time and the tests that read them back.
#pragma once

#include "base/int_size.h"

#include <array>
#include <cstdint>

using Bgr = std::array<std::uint8_t, 3>;
using Bgra = std::array<std::uint8_t, 4>;

// BITMAP24/GRADIENT.bmp, 24 bits; an odd width, so rows carry padding.
inline constexpr IntSize gradientSize{5, 3};
inline Bgr gradientPixel(int x, int y) {
    return {std::uint8_t(x * 50), std::uint8_t(y * 100), 30};
}

// BITMAP24/KEYED.bmp, 24 bits: black pixels among others that are only nearly black.
inline constexpr IntSize keyedSize{4, 2};
inline Bgr keyedPixel(int x, int y) {
    constexpr Bgr rows[2][4] = {{{0, 0, 0}, {0, 0, 1}, {255, 255, 255}, {0, 0, 0}},
                                {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {9, 9, 9}}};
    return rows[y][x];
}

// BITMAP24/PALETTE8.bmp, 8 bits, a full 256-entry colour table, pixel offset 0.
inline constexpr IntSize paletteSize{7, 3};
inline int paletteIndex(int x, int y) {
    return (x * 31 + y * 17) % 256;
}
inline Bgr paletteEntry(int index) {
    return {std::uint8_t(index), std::uint8_t(255 - index), std::uint8_t(index * 7)};
}

// TARGA32/BUTTON.tga, 32 bits with alpha.
inline constexpr IntSize buttonSize{3, 2};
inline Bgra buttonPixel(int x, int y) {
    return {std::uint8_t(x * 60), std::uint8_t(y * 90), 10, std::uint8_t(x * 100 + y * 20)};
}

// Also made: BITMAP24/UNSUPPORTED.bmp (GRADIENT marked as compressed), BITMAP24/DAMAGED.bmp
// and TARGA32/DAMAGED.tga (GRADIENT and BUTTON cut short).
