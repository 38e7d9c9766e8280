// PNG face pictures through libpng 1.6: written as 8-bit RGB (or RGBA for 4 channels) with
// the text chunk "Software" = "Halvoren"; read from any PNG as 8-bit blue, green, red.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"

#include <cstdint>
#include <string>

// The name of the PNG file being read or written; library errors are reported with it.
const std::string& currentPngFile();

// Writes the picture top row first. Throws ioException Opening when the file cannot be
// created or on any library error, Closing when it cannot be put in place.
void writePngFile(const std::string& fileName, IntSize size, int stride, int channels,
                  const std::uint8_t* pixels);
// The same from the rows' addresses, bottom row first.
void writePngRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  int channels);

// Reads any PNG: low bit depths unpacked, 16 bits stripped, palettes expanded, grey made
// RGB, alpha dropped. Throws ioException Opening (file or any library error, with the text
// of neither shown), Reading for a picture wider or higher than 65535 and, before anything is
// allocated, for one whose samples the file could not hold at deflate's best ratio, Closing.
void readPngFile(const std::string& fileName, ImageAllocCallback allocate, void* context);
