/*
 * Provides a destination whose rows lie in separate pieces of memory, and a check that runs a
 * decoder into it and into one block and compares the results. The allocation callback records the
 * request and builds the rows; afterwards the guard bytes behind each row show whether a decoder
 * wrote too far.
 */
#include "row_table_destination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

Bytes RowTableDestination::pixel(int x, int y) const {
    const auto* p = rows[std::size_t(y)] + std::size_t(x * bytesPerPixel);
    return Bytes(p, p + bytesPerPixel);
}

bool RowTableDestination::guardsIntact() const {
    const std::size_t rowBytes = std::size_t(size.width) * std::size_t(bytesPerPixel);
    return std::all_of(memory.begin(), memory.end(), [&](const Bytes& row) {
        return std::all_of(row.begin() + std::ptrdiff_t(rowBytes), row.end(),
                           [](std::uint8_t b) { return b == guard; });
    });
}

ImageAllocation RowTableDestination::allocate(IntSize size, int sourceBytesPerPixel,
                                              void* context) {
    auto* self = static_cast<RowTableDestination*>(context);
    self->size = size;
    self->sourceBytesPerPixel = sourceBytesPerPixel;
    ++self->calls;
    const std::size_t rowBytes = std::size_t(size.width) * std::size_t(self->bytesPerPixel);
    self->memory.assign(std::size_t(size.height), Bytes(rowBytes, 0xAB));
    self->rows.clear();
    // Each row gets its full length before its address is taken, because growing it later could
    // move it and leave the table pointing at freed memory.
    for (Bytes& row : self->memory) {
        row.resize(rowBytes + guardBytes, guard);
        self->rows.push_back(row.data());
    }
    // Only the table is filled in, so a decoder has to go through the row addresses. They belong
    // to the destination, which must outlive the read.
    ImageAllocation allocation;
    allocation.bytesPerPixel = self->bytesPerPixel;
    allocation.rows = self->rows.data();
    return allocation;
}

void expectRowsReadLikeABlock(const std::function<void(ImageAllocCallback, void*)>& read) {
    for (const int bytesPerPixel : {3, 4}) {
        SCOPED_TRACE(std::to_string(bytesPerPixel) + " bytes a pixel");
        RecordingDestination block;
        block.bytesPerPixel = bytesPerPixel;
        RowTableDestination table;
        table.bytesPerPixel = bytesPerPixel;
        const int blockKind = thrownKind([&] { read(RecordingDestination::allocate, &block); });
        const int tableKind = thrownKind([&] { read(RowTableDestination::allocate, &table); });
        // Compared even when neither read fails, so an error in just one form is noticed.
        EXPECT_EQ(tableKind, blockKind);
        ASSERT_EQ(table.calls, block.calls);
        // Without a request there are no pixels to compare. A read that failed after its request
        // is still compared below.
        if (block.calls == 0) {
            continue;
        }
        ASSERT_EQ(table.size, block.size);
        EXPECT_EQ(table.sourceBytesPerPixel, block.sourceBytesPerPixel);
        EXPECT_TRUE(table.guardsIntact());
        for (int y = 0; y < block.size.height; ++y) {
            for (int x = 0; x < block.size.width; ++x) {
                ASSERT_EQ(table.pixel(x, y), block.pixel(x, y)) << "at " << x << ", " << y;
            }
        }
    }
}
