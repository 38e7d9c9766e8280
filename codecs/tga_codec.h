// Targa face pictures: colour-mapped, true-colour and grey pictures, plain or run-length
// encoded, either vertical origin, two- and four-way interleave are read; plain 24- and
// 32-bit true-colour files with the origin at the lower left are written.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"
#include "codecs/tga_byte_source.h"

#include <cstdint>
#include <string>

// Reads one picture from stream through tgaByteSource(); inputBytes is how many bytes the
// stream holds from where it stands. The callback is asked for 4 bytes per pixel when the
// file holds 32-bit pixels, 3 otherwise; the pixels are written where it answers (a block at
// its stride or a table of rows). Throws ioException Reading (with fileName) for any header,
// colour map or index the decoder does not take, for input that ends early and, before
// anything is allocated, for a picture that needs more bytes than the input holds even at the
// run-length code's best.
void decodeTga(const std::string& fileName, void* stream, std::uint64_t inputBytes,
               ImageAllocCallback allocate, void* context);

// Opens the file and decodes it. Throws ioException Opening, Reading or Closing.
void readTgaFile(const std::string& fileName, ImageAllocCallback allocate, void* context);

// Writes an uncompressed true-colour file: 24-bit for 3 channels, 32-bit otherwise, rows
// bottom first without padding. The file is written beside the target and renamed over it.
// Throws ioException Writing or Closing.
void writeTgaFile(const std::string& fileName, IntSize size, int stride, int channels,
                  const std::uint8_t* pixels);
// The same from the rows' addresses, bottom row first.
void writeTgaRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  int channels);
