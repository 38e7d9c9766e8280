// A quarter turn of a square picture in place, for pictures of any pixel size: each pixel
// of a ring of four takes the one a quarter turn on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// at(column, row) is the address of that pixel's first byte; a pixel is pixelBytes bytes, at
// most 16. Counter-clockwise when the flag is set, clockwise when it is clear; the two undo
// each other.
template <typename PixelAt>
void turnSquareQuarter(int side, std::size_t pixelBytes, PixelAt at, bool counterClockwise) {
    const int n = side;
    auto move = [pixelBytes](std::uint8_t* to, const std::uint8_t* from) {
        std::memcpy(to, from, pixelBytes);
    };
    std::uint8_t temporary[16];
    for (int r = 0; r < n / 2; ++r) {
        for (int c = 0; c < (n + 1) / 2; ++c) {
            std::uint8_t* a = at(c, r);
            std::uint8_t* b = at(r, n - 1 - c);
            std::uint8_t* d = at(n - 1 - c, n - 1 - r);
            std::uint8_t* e = at(n - 1 - r, c);
            move(temporary, a);
            if (counterClockwise) {
                // new (c, r) = old (r, n−1−c): each pixel takes the one a quarter turn on.
                move(a, b);
                move(b, d);
                move(d, e);
                move(e, temporary);
            } else {
                move(a, e);
                move(e, d);
                move(d, b);
                move(b, temporary);
            }
        }
    }
}
