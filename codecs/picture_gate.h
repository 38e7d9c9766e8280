// The checks every reader makes before it asks for pixel memory: one dimension gate, size
// arithmetic that cannot overflow, and an allocation whose failure is a reading error.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"

#include <cstdint>
#include <optional>
#include <string>

// The largest width or height any reader accepts: the 16-bit sides of Targa and PCX, which
// PNG and BMP are held to as well and JPEG (65500) stays within, so that today's common
// 32768 x 16384 panorama opens. (The original platform's bitmaps stopped at 32767.) The memory
// gate decides whether a picture this large fits the machine.
inline constexpr std::int32_t maxPictureSide = 65535;

// True when both sides lie in 0 … maxPictureSide.
bool checkDimensions(IntSize size);

// a × b, or nothing when the product does not fit 64 bits.
std::optional<std::uint64_t> checkedProduct(std::uint64_t a, std::uint64_t b);
// a + b, or nothing when the sum does not fit 64 bits.
std::optional<std::uint64_t> checkedSum(std::uint64_t a, std::uint64_t b);

// Runs the allocation callback for a picture that passed checkDimensions, once the picture
// and the readerBytes its reader needs beside it while it decodes fit the memory a reader may
// take (reader_memory.h). A picture that does not fit, a callback that cannot allocate
// (std::bad_alloc), or one that answers with no memory, a pixel size other than 3 or 4 or a
// block's stride too small for its rows, ends as ioException Reading of the file.
ImageAllocation allocatePicture(const std::string& fileName, ImageAllocCallback allocate,
                                IntSize size, int sourceBytesPerPixel, void* context,
                                std::uint64_t readerBytes = 0);
