#include "codecs/bmp_headers.h"

#include "codecs/little_endian.h"

using namespace littleEndian;

BmpFileHeader BmpFileHeader::read(const std::uint8_t* p) {
    return {readU16(p), readU32(p + 2), readU16(p + 6), readU16(p + 8), readU32(p + 10)};
}

void BmpFileHeader::write(std::uint8_t* p) const {
    writeU16(p, magic);
    writeU32(p + 2, fileSize);
    writeU16(p + 6, reserved1);
    writeU16(p + 8, reserved2);
    writeU32(p + 10, pixelOffset);
}

BmpInfoHeader BmpInfoHeader::read(const std::uint8_t* p) {
    return {readU32(p),      readS32(p + 4),  readS32(p + 8),  readU16(p + 12),
            readU16(p + 14), readU32(p + 16), readU32(p + 20), readS32(p + 24),
            readS32(p + 28), readU32(p + 32), readU32(p + 36)};
}

void BmpInfoHeader::write(std::uint8_t* p) const {
    writeU32(p, headerSize);
    writeU32(p + 4, std::uint32_t(width));
    writeU32(p + 8, std::uint32_t(height));
    writeU16(p + 12, planes);
    writeU16(p + 14, bitsPerPixel);
    writeU32(p + 16, compression);
    writeU32(p + 20, imageSize);
    writeU32(p + 24, std::uint32_t(horizontalResolution));
    writeU32(p + 28, std::uint32_t(verticalResolution));
    writeU32(p + 32, coloursUsed);
    writeU32(p + 36, importantColours);
}
