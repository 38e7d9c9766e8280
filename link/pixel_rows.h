// A picture in memory as the link reads and writes it: rows of pixels of at least three
// bytes, the first three being red, green, blue (the host's and the tiles' order) or blue,
// green, red (the BMP canvas file's order), rows rowStride bytes apart.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ByteOrder { RedGreenBlue, BlueGreenRed };

struct PixelRows {
    std::uint8_t* data = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t rowStride = 0;
    std::size_t pixelBytes = 3;
    ByteOrder order = ByteOrder::RedGreenBlue;

    // Whether the description can be walked without leaving the rows it names.
    bool valid() const noexcept {
        return data != nullptr && width > 0 && height > 0 && pixelBytes >= 3 &&
               rowStride >= std::size_t(width) * pixelBytes;
    }
    std::size_t rowBytes() const noexcept { return std::size_t(width) * pixelBytes; }
    std::uint8_t* row(std::int32_t y) const noexcept { return data + std::size_t(y) * rowStride; }
    std::uint8_t* pixel(std::int32_t x, std::int32_t y) const noexcept {
        return row(y) + std::size_t(x) * pixelBytes;
    }
};
