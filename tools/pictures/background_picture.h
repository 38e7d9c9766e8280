// The window background: a quiet slate texture that tiles without seams, held as indexes
// into a ramp of 64 colours so that it is stored as an 8-bit BMP.
#pragma once

#include "picture_canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BackgroundPicture {
    // The size at scale 1, whose texture the larger scales draw finer.
    static constexpr int baseWidth = 320;
    static constexpr int baseHeight = 240;
    int width = baseWidth;
    int height = baseHeight;
    // Blue, green, red of each index.
    std::vector<std::array<std::uint8_t, 3>> palette;
    // One index a pixel, bottom row first.
    std::vector<std::uint8_t> indexes;

    std::array<std::uint8_t, 3> bgrAt(int x, int y) const {
        return palette[indexes[std::size_t(y) * std::size_t(width) + std::size_t(x)]];
    }
};

// The texture at a scale (2 and 3 for screens of that many pixels a unit): the same clouds
// and mottle over scale × the size, with a grain of the finer pixels.
BackgroundPicture drawBackground(int scale = 1);

// Writes the picture as an uncompressed 8-bit BMP with its colour table.
void writeBackgroundBmp(const std::string& path, const BackgroundPicture& picture);
