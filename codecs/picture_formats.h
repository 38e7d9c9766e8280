// The 8-bit picture formats the codecs read and write, in one table: the plug-in host picks a
// picture's format by its file name through it, and the tests walk it so that every format
// is checked alike.
#pragma once

#include "base/image_io.h"

#include <span>
#include <string_view>

struct PictureFormat {
    std::string_view name;
    // The file name endings it is known by, lower case, the usual one first.
    std::span<const std::string_view> extensions;
    ImageReadFn read;
    // PCX is written with the stored PCX settings (palette, dithering), as the editor writes
    // it.
    ImageWriteFn write;
    ImageRowsWriteFn writeRows;
};

// BMP, Targa, PCX, PNG and JPEG.
std::span<const PictureFormat> pictureFormats();

// The format whose extension the file name ends in (letter case ignored), or none.
const PictureFormat* pictureFormatOfFile(std::string_view fileName);
