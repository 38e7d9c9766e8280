/*
 * Checks row access to a TiledFace through FaceReader and FaceWriter, and to a plain block of
 * pixels through FaceReader. The tests fill a face with a numbered pattern, take row addresses
 * from the reader or writer, and compare the bytes there with the same pattern. The writer tests
 * also copy the face first or afterwards, to see which tiles the two still share once one of them
 * is written.
 */
#include "face_store/face_rows.h"
#include "face_store/tile_memory.h"
#include "face_store_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

TEST(FaceRows, EveryRowAddressReadsTheRowOfTheFace) {
    TileMemory memory({});
    // At 3 bytes a pixel, 600 x 700 makes three bands of up to 256 rows, 5 x 3 fits in one, and
    // 2049 x 130 has bands of 64 rows, so its last band holds just 2.
    for (const IntSize size : {IntSize{600, 700}, IntSize{5, 3}, IntSize{2049, 130}}) {
        TiledFace face(size, PixelFormat::bgr8, {}, memory);
        fillWithPattern(face, 4);
        const FaceReader reader(face);
        ASSERT_EQ(reader.size(), size);
        // The tiles' bands, or one band when they lie in one block.
        EXPECT_TRUE(reader.bandRows() == face.bandRows() || reader.bandRows() >= size.height);
        for (int y = 0; y < size.height; ++y) {
            const std::vector<std::uint8_t> row = patternRow(face, y, 4);
            ASSERT_EQ(std::memcmp(reader.row(y), row.data(), row.size()), 0) << y;
            // Rows of one band follow each other at the stride.
            const int first = (y >> reader.bandShift()) << reader.bandShift();
            ASSERT_EQ(reader.row(y), reader.row(first) + (y - first) * reader.rowStride());
            // From a band's first row to the end of row y must fit in what bandBytes gives, so a
            // caller may take that many bytes as one run.
            ASSERT_LE(std::size_t((y - first + 1) * reader.rowStride()), reader.bandBytes(y));
        }
    }
    EXPECT_TRUE(FaceReader(TiledFace()).empty());
}

TEST(FaceRows, AWriterCopiesSharedTilesFirstAndTakesRowsFromManyThreads) {
    TileMemory memory({});
    TiledFace face({300, 1000}, PixelFormat::bgr8, {}, memory);
    fillWithPattern(face, 1);
    const TiledFace snapshot = face;
    {
        const FaceWriter writer(face);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&writer, &face, t] {
                // Thread t takes rows t, t + 4, t + 8 and so on. No two threads write the same
                // row, yet all four write into the same tiles, which is the case under test.
                for (int y = t; y < writer.height(); y += 4) {
                    const std::vector<std::uint8_t> row = patternRow(face, y, 2);
                    std::memcpy(writer.row(y), row.data(), row.size());
                }
            });
        }
        // The threads hold references to writer and face, so they must be joined before this block
        // ends and the writer is destroyed.
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    EXPECT_TRUE(holdsPattern(face, 2));
    EXPECT_TRUE(holdsPattern(snapshot, 1));
    // Every row was rewritten, so no tile is left in common and the difference is the face's full
    // size.
    EXPECT_EQ(face.bytesNotSharedWith(snapshot), face.byteCount());
}

TEST(FaceRows, APictureInOneBlockIsOneBandAtItsStride) {
    std::vector<std::uint8_t> block(12 * 5, 0);
    // Three pixels take 9 bytes of the 12-byte stride, leaving 3 unused. Offset 2 * 12 + 3 = 27 is
    // therefore the first byte of pixel 1 in row 2.
    block[2 * 12 + 3] = 9;
    const FaceReader reader(block.data(), {3, 5}, 12);
    EXPECT_EQ(reader.pixel(1, 2)[0], 9);
    EXPECT_GE(reader.bandRows(), 5);
    EXPECT_EQ(reader.bandBytes(4), block.size());
    EXPECT_TRUE(FaceReader(nullptr, {3, 5}, 12).empty());
}

// A face written whole from new lies in one block, its rows at one stride, as a picture's; a
// face whose tiles a snapshot holds in part gets copies of those tiles alone.
TEST(FaceRows, AFaceWrittenWholeFromNewLiesInOneBlock) {
    TileMemory memory({});
    TiledFace face({700, 900}, PixelFormat::bgr8, {}, memory);
    // With a single band the check on the writer's bandRows below would prove nothing.
    ASSERT_GT(face.bandCount(), 1);
    {
        const FaceWriter writer(face);
        EXPECT_GE(writer.bandRows(), 900);
        for (int y = 0; y < writer.height(); ++y) {
            const std::vector<std::uint8_t> row = patternRow(face, y, 3);
            std::memcpy(writer.row(y), row.data(), row.size());
        }
    }
    EXPECT_TRUE(holdsPattern(face, 3));
    EXPECT_EQ(memory.figures().residentBytes, face.byteCount());

    const TiledFace snapshot = face;
    // Row 10 lies in band 0, so that tile alone is copied. The face then no longer lies in one
    // block, and a reader has to go back to the tiles' own bands.
    face.writeRow(10, 0, 1, patternRow(face, 10, 4).data());
    EXPECT_FALSE(face.sharesBand(snapshot, 0));
    EXPECT_TRUE(face.sharesBand(snapshot, 1));
    EXPECT_EQ(FaceReader(face).bandRows(), face.bandRows());
    EXPECT_TRUE(holdsPattern(snapshot, 3));
    // Paged out and back, the block's tiles keep their pixels.
    memory.setLimit(1);
    memory.setLimit(0);
    EXPECT_TRUE(holdsPattern(snapshot, 3));
}
