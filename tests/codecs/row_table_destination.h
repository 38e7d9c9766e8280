// Checks that a decoder writes a table of row addresses as it writes one block.
#pragma once

#include "codec_test_support.h"

#include <functional>

// A destination that hands out a table of rows and no block, as a face held in tiles does:
// each row in memory of its own, pre-filled with 0xAB, followed by guard bytes.
struct RowTableDestination {
    static constexpr std::size_t guardBytes = 16;
    static constexpr std::uint8_t guard = 0xCD;

    IntSize size{-1, -1};
    int sourceBytesPerPixel = 0;
    int bytesPerPixel = 3;
    int calls = 0;
    std::vector<Bytes> memory;
    std::vector<std::uint8_t*> rows;

    Bytes pixel(int x, int y) const;
    // Whether nothing was written after any row's pixels.
    bool guardsIntact() const;
    static ImageAllocation allocate(IntSize size, int sourceBytesPerPixel, void* context);
};

// Runs read (a decoder given an allocation callback and its context) into a block and into a
// row table, at 3 and at 4 bytes a pixel, and expects the same of both: the same error or
// none, the same request, the same pixels, and nothing written outside the rows.
void expectRowsReadLikeABlock(const std::function<void(ImageAllocCallback, void*)>& read);
