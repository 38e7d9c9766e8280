// The window background: a quiet slate texture that tiles without seams, held as indexes
// into a ramp of 64 colours so that it is stored as an 8-bit BMP.
#pragma once

#include "picture_canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BackgroundPicture {
    static constexpr int width = 320;
    static constexpr int height = 240;
    // Blue, green, red of each index.
    std::vector<std::array<std::uint8_t, 3>> palette;
    // One index a pixel, bottom row first.
    std::vector<std::uint8_t> indexes;

    std::array<std::uint8_t, 3> bgrAt(int x, int y) const {
        return palette[indexes[std::size_t(y) * width + std::size_t(x)]];
    }
};

BackgroundPicture drawBackground();

// Writes the picture as an uncompressed 8-bit BMP with its colour table.
void writeBackgroundBmp(const std::string& path, const BackgroundPicture& picture);
