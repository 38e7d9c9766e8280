// The contract by which a decoder makes its destination image allocate pixel memory.
//
// The decoder calls the callback once, after reading the picture's header, with the picture's
// size, the source's bytes per pixel (3 or 4, for information only) and the destination
// context. The callback answers with the bytes per pixel the decoder must write (3: blue,
// green, red; 4: blue, green, red, alpha) and where the rows go: one block of pixels at the
// row stride, or a table of row addresses (a face held in tiles) that needs no block at all;
// the decoder then writes every row, bottom row first, and nothing beyond a row's pixels. A
// callback that cannot allocate throws std::bad_alloc; readers turn that into a reading error of
// their file.
#pragma once

#include "base/int_size.h"

#include <cstddef>
#include <cstdint>

struct ImageAllocation {
    int stride = 0;
    int bytesPerPixel = 0;
    std::uint8_t* pixels = nullptr;
    // When set, row y (bottom row first) lies at rows[y], and stride and pixels are unused.
    std::uint8_t* const* rows = nullptr;

    std::uint8_t* row(int y) const {
        return rows != nullptr ? rows[y] : pixels + std::ptrdiff_t(y) * stride;
    }
};

using ImageAllocCallback = ImageAllocation (*)(IntSize size, int sourceBytesPerPixel,
                                               void* context);
