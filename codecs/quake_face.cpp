#include "codecs/quake_face.h"

#include "base/ascii_case.h"
#include "base/io_exception.h"
#include "codecs/block_rows.h"
#include "codecs/pcx_codec.h"
#include "codecs/tga_codec.h"

void readQuakeFace(const std::string& fileName, ImageAllocCallback allocate, void* context) {
    if (endsWithIgnoringAsciiCase(fileName, ".pcx")) {
        readPcxFile(fileName, allocate, context);
    } else {
        readTgaFile(fileName, allocate, context);
    }
}

void writeQuakeFace(const std::string& fileName, IntSize size, int stride, int channels,
                    const std::uint8_t* pixels) {
    const int pixelBytes = channels == 3 ? 3 : 4;
    writeQuakeFaceRows(fileName, size, blockRows(fileName, size, stride, pixelBytes, pixels).data(),
                       channels);
}

void writeQuakeFaceRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                        int channels) {
    // Only a dot in the file's own name starts its extension, never one in a folder name.
    const std::size_t slash = fileName.rfind('/');
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        throw ioException(fileName, ioException::Opening);
    }
    const std::string stem = fileName.substr(0, dot);
    writePcxRows(stem + ".pcx", size, rows, channels);
    writeTgaRows(stem + ".tga", size, rows, channels);
}
