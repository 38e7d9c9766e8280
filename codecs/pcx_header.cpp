#include "codecs/pcx_header.h"

#include "codecs/little_endian.h"

#include <algorithm>
#include <cstring>

using namespace littleEndian;

PcxHeader PcxHeader::read(const std::uint8_t* p) {
    PcxHeader h;
    h.manufacturer = p[0];
    h.version = p[1];
    h.encoding = p[2];
    h.bitsPerPixelPerPlane = p[3];
    h.xMin = readS16(p + 4);
    h.yMin = readS16(p + 6);
    h.xMax = readS16(p + 8);
    h.yMax = readS16(p + 10);
    h.horizontalResolution = readU16(p + 12);
    h.verticalResolution = readU16(p + 14);
    std::copy(p + 16, p + 64, h.palette16.begin());
    h.reserved = p[64];
    h.planes = p[65];
    h.bytesPerPlaneLine = readS16(p + 66);
    h.paletteInformation = readU16(p + 68);
    return h;
}

void PcxHeader::write(std::uint8_t* p) const {
    std::memset(p, 0, bytes);
    p[0] = manufacturer;
    p[1] = version;
    p[2] = encoding;
    p[3] = bitsPerPixelPerPlane;
    writeU16(p + 4, std::uint16_t(xMin));
    writeU16(p + 6, std::uint16_t(yMin));
    writeU16(p + 8, std::uint16_t(xMax));
    writeU16(p + 10, std::uint16_t(yMax));
    writeU16(p + 12, horizontalResolution);
    writeU16(p + 14, verticalResolution);
    std::copy(palette16.begin(), palette16.end(), p + 16);
    p[64] = reserved;
    p[65] = planes;
    writeU16(p + 66, std::uint16_t(bytesPerPlaneLine));
    writeU16(p + 68, paletteInformation);
}
