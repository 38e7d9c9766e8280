// Signatures of the picture readers and writers that the file-type table refers to.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"

#include <cstdint>
#include <string>

// Reads one picture into the image the context stands for; errors are ioException.
using ImageReadFn = void (*)(const std::string& fileName, ImageAllocCallback allocate,
                             void* context);

// Writes one picture, bottom row first, from pixels at the given stride; errors are
// ioException. Channels is 3 (blue, green, red) or 4 (with alpha) where a format cares.
using ImageWriteFn = void (*)(const std::string& fileName, IntSize size, int stride, int channels,
                              const std::uint8_t* pixels);

// The same from a table of row addresses, rows[y] being row y from the bottom (a face held
// in tiles): only the pixels of each row are read. The block form of every writer is this
// form over its block's rows, so both write the same bytes.
using ImageRowsWriteFn = void (*)(const std::string& fileName, IntSize size,
                                  const std::uint8_t* const* rows, int channels);
