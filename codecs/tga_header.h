// The 18-byte Targa header, little-endian, at the start of the file.
#pragma once

#include <cstddef>
#include <cstdint>

struct TgaHeader {
    static constexpr std::size_t bytes = 18;

    std::uint8_t identificationLength = 0; // bytes skipped after the header
    std::uint8_t colourMapType = 0;        // 1: a colour map follows
    std::uint8_t imageType = 0;            // 1, 2, 3: mapped, true colour, grey; +8: run-length
    std::int16_t firstColourMapEntry = 0;
    std::int16_t colourMapLength = 0;
    std::uint8_t colourMapEntryBits = 0;
    std::uint16_t xOrigin = 0;
    std::uint16_t yOrigin = 0;
    // Unsigned, as the format's 16 bits allow: a picture of 32768 pixels or more opens.
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t pixelDepth = 0;
    std::uint8_t descriptor = 0; // bit 4: origin at the right; 5: at the top; 6, 7: interleave

    static TgaHeader read(const std::uint8_t* p);
    void write(std::uint8_t* p) const;

    bool originAtRight() const { return (descriptor & 0x10) != 0; }
    bool originAtTop() const { return (descriptor & 0x20) != 0; }
    int interleaveCode() const { return descriptor >> 6; }
};
