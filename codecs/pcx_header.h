// The 128-byte PCX header, little-endian, at the start of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PcxHeader {
    static constexpr std::size_t bytes = 128;

    std::uint8_t manufacturer = 10;
    std::uint8_t version = 5;
    std::uint8_t encoding = 1; // run-length
    std::uint8_t bitsPerPixelPerPlane = 8;
    std::int16_t xMin = 0;
    std::int16_t yMin = 0;
    std::int16_t xMax = 0;
    std::int16_t yMax = 0;
    std::uint16_t horizontalResolution = 300;
    std::uint16_t verticalResolution = 300;
    std::array<std::uint8_t, 48> palette16{}; // red, green, blue of 16 entries
    std::uint8_t reserved = 0;
    std::uint8_t planes = 1;
    std::int16_t bytesPerPlaneLine = 0;
    std::uint16_t paletteInformation = 1;

    static PcxHeader read(const std::uint8_t* p);
    // Writes all 128 bytes, the filler as zeros.
    void write(std::uint8_t* p) const;

    int width() const { return xMax - xMin + 1; }
    int height() const { return yMax - yMin + 1; }
};
