#include "codecs/tga_header.h"

#include "codecs/little_endian.h"

using namespace littleEndian;

TgaHeader TgaHeader::read(const std::uint8_t* p) {
    return {p[0],
            p[1],
            p[2],
            readS16(p + 3),
            readS16(p + 5),
            p[7],
            readU16(p + 8),
            readU16(p + 10),
            readU16(p + 12),
            readU16(p + 14),
            p[16],
            p[17]};
}

void TgaHeader::write(std::uint8_t* p) const {
    p[0] = identificationLength;
    p[1] = colourMapType;
    p[2] = imageType;
    writeU16(p + 3, std::uint16_t(firstColourMapEntry));
    writeU16(p + 5, std::uint16_t(colourMapLength));
    p[7] = colourMapEntryBits;
    writeU16(p + 8, xOrigin);
    writeU16(p + 10, yOrigin);
    writeU16(p + 12, width);
    writeU16(p + 14, height);
    p[16] = pixelDepth;
    p[17] = descriptor;
}
