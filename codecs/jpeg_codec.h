// JPEG face pictures through libjpeg (API version 62): every fatal library error shows the
// library's own text through the message sink and then ends as ioException.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"

#include <cstdint>
#include <string>

// Writes the picture with the library's default parameters (quality 75), top row first,
// channels components of RGB (the program passes 3). Throws ioException Opening when the
// file cannot be created, Writing on a library error, Closing when it cannot be put in place.
void writeJpegFile(const std::string& fileName, IntSize size, int stride, int channels,
                   const std::uint8_t* pixels);
// The same from the rows' addresses, bottom row first.
void writeJpegRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                   int channels);

// Reads a colour or greyscale picture as blue, green, red. Throws ioException Opening, or
// Reading for a library error (bad data, a colour space it cannot convert) and for a picture
// wider or higher than 65500. Data that end before the picture does, or corrupt data, are
// reported with reportIncompleteDecode in the library's words; the library makes up the rest
// and reading returns normally.
void readJpegFile(const std::string& fileName, ImageAllocCallback allocate, void* context);
