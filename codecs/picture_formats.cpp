/*
 * Keeps one constant table of formats and finds an entry by the ending of the file name alone,
 * without opening the file. The pointers and spans handed out refer to static storage, so callers
 * need not copy or free them.
 */
#include "codecs/picture_formats.h"

#include "base/ascii_case.h"
#include "codecs/bmp_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/tga_codec.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 1> bmp = {".bmp"};
constexpr std::array<std::string_view, 1> tga = {".tga"};
constexpr std::array<std::string_view, 1> pcx = {".pcx"};
constexpr std::array<std::string_view, 1> png = {".png"};
constexpr std::array<std::string_view, 2> jpeg = {".jpg", ".jpeg"};

// The extension spans view the arrays above. Where a writer is overloaded, as writePcxFile is, the
// field's function type picks the form.
const std::array<PictureFormat, 5> formats = {{
    {"BMP", bmp, readBmpFile, writeBmpFile, writeBmpRows},
    {"Targa", tga, readTgaFile, writeTgaFile, writeTgaRows},
    {"PCX", pcx, readPcxFile, writePcxFile, writePcxRows},
    {"PNG", png, readPngFile, writePngFile, writePngRows},
    {"JPEG", jpeg, readJpegFile, writeJpegFile, writeJpegRows},
}};

} // namespace

std::span<const PictureFormat> pictureFormats() {
    return formats;
}

const PictureFormat* pictureFormatOfFile(std::string_view fileName) {
    for (const PictureFormat& format : formats) {
        // No listed ending is the tail of another, so the table order does not affect the match.
        for (std::string_view extension : format.extensions) {
            if (endsWithIgnoringAsciiCase(fileName, extension)) {
                return &format;
            }
        }
    }
    return nullptr;
}
