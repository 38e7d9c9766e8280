// The two headers at the start of a BMP file: the 14-byte file header and the 40-byte
// information header. All fields are little-endian; offsets are from the start of the file.
#pragma once

#include <cstddef>
#include <cstdint>

struct BmpFileHeader {
    static constexpr std::size_t bytes = 14;

    std::uint16_t magic = 0x4D42; // "BM"
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t pixelOffset = 0; // 0: the pixels follow the colour table

    static BmpFileHeader read(const std::uint8_t* p);
    void write(std::uint8_t* p) const;
};

struct BmpInfoHeader {
    static constexpr std::size_t bytes = 40;

    std::uint32_t headerSize = bytes; // the colour table starts this far after the header
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: bottom row first
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t horizontalResolution = 0;
    std::int32_t verticalResolution = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t importantColours = 0;

    static BmpInfoHeader read(const std::uint8_t* p);
    void write(std::uint8_t* p) const;
};
