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
