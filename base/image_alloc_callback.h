// The contract by which a decoder makes its destination image allocate pixel memory.
//
// The decoder calls the callback once, after reading the picture's header, with the picture's
// size, the source's bytes per pixel (3 or 4, for information only) and the destination
// context. The callback answers with the row stride, the bytes per pixel the decoder must
// write (3: blue, green, red; 4: blue, green, red, alpha) and the pixel memory; the decoder
// then writes every row, bottom row first. A callback that cannot allocate throws
// std::bad_alloc; readers turn that into a reading error of their file.
#pragma once

#include "base/int_size.h"

#include <cstdint>

struct ImageAllocation {
    int stride = 0;
    int bytesPerPixel = 0;
    std::uint8_t* pixels = nullptr;
};

using ImageAllocCallback = ImageAllocation (*)(IntSize size, int sourceBytesPerPixel,
                                               void* context);
