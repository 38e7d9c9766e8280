/*
 * Checks how a TiledFace splits its pixels into bands of rows, and when copies of a face share
 * those tiles or part from them. Pixels go in through writeRow and come back through readRow,
 * mostly as the numbered patterns of the test support. Where a test is about cost, the face gets a
 * TileMemory of its own, whose figures then count that test's tiles and nothing else.
 */
#include "face_store/tile_memory.h"
#include "face_store/tiled_face.h"
#include "face_store_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

constexpr std::array<std::uint8_t, 3> white{255, 255, 255};

} // namespace

TEST(TiledFace, RowsWrittenInPiecesReadBackWhole) {
    // Sizes cut by a tile's edge at the top, one smaller than a tile, and an empty one.
    const struct {
        IntSize size;
        PixelFormat format;
    } cases[] = {{{600, 300}, PixelFormat::bgr8},
                 {{257, 513}, PixelFormat::rgbFloat32},
                 {{5, 3}, PixelFormat::bgr8}};
    for (const auto& c : cases) {
        TiledFace face(c.size, c.format, {});
        // The band count rounds up: 300 rows in bands of 256 give (300 + 255) / 256 = 2, the
        // second band holding 44 rows.
        ASSERT_EQ(face.bandCount(), (c.size.height + face.bandRows() - 1) / face.bandRows());
        const int pixelBytes = bytesPerPixel(c.format);
        // Each row in three pieces whose borders fall anywhere.
        for (int y = 0; y < c.size.height; ++y) {
            const std::vector<std::uint8_t> row = patternRow(face, y, 1);
            // For a width of 600, row 1 has cut1 = 37 and cut2 = 37 + 563 / 2 = 318. Row 0 has
            // cut1 = 0, so its first piece is empty and must write nothing.
            const int cut1 = (y * 37) % (c.size.width + 1);
            const int cut2 = cut1 + (c.size.width - cut1) / 2;
            // The last piece is written first and the middle one last, so a write that spilled
            // over its borders would damage a piece already in place.
            for (auto [from, to] : {std::pair{cut2, c.size.width}, {0, cut1}, {cut1, cut2}}) {
                face.writeRow(y, from, to - from, row.data() + std::size_t(from * pixelBytes));
            }
        }
        EXPECT_TRUE(holdsPattern(face, 1)) << c.size.width << " x " << c.size.height;
    }
    const TiledFace none({0, 7}, PixelFormat::bgr8, white);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), (IntSize{0, 7}));
}

TEST(TiledFace, ANewFaceOfAnySizeCostsAFewTiles) {
    TileMemory memory({});
    const TiledFace face({16384, 16384}, PixelFormat::bgr8, white, memory);
    // A row takes 16384 * 3 = 49152 bytes, so 16 rows make a tile of 786432 bytes, and 16384 / 16
    // gives the 1024 bands.
    EXPECT_EQ(face.bandRows(), 16);
    EXPECT_EQ(face.bandCount(), 1024);
    // All bands of a face in one colour hold the same bytes, so the 1024 of them share a single
    // tile until one is written.
    EXPECT_EQ(memory.figures().tiles, 1u);
    EXPECT_EQ(memory.figures().residentBytes, 16384u * 16u * 3u);
    std::array<std::uint8_t, 3> pixel{};
    face.readRow(16383, 16383, 1, pixel.data());
    EXPECT_EQ(pixel, white);
    // A face cut by its top edge has its cut tile once too.
    const TiledFace cut({1000, 700}, PixelFormat::bgr8, white, memory);
    // 700 rows are two bands of 256 and one of 188. The two whole bands share a tile and the cut
    // one needs its own, which adds two to the tile already there.
    EXPECT_EQ(memory.figures().tiles, 1u + 2u);
}

TEST(TiledFace, TilesHoldAboutTheSameBytesWhateverTheWidth) {
    const struct {
        int width;
        PixelFormat format;
        int rows;
    } cases[] = {{1024, PixelFormat::bgr8, 256},      {16384, PixelFormat::bgr8, 16},
                 {16384, PixelFormat::rgbFloat32, 8}, {3, PixelFormat::bgr8, 256},
                 {1000, PixelFormat::bgr8, 256},      {2049, PixelFormat::bgr8, 64}};
    // A width of 1024 at 256 rows of 3 bytes a pixel is 786432 bytes. At 2049 wide, 128 rows would
    // take 786816, just over that, so the expected count is 64. The 3-pixel face stays at 256
    // rows, although its tile is then far smaller.
    for (const auto& c : cases) {
        EXPECT_EQ(TiledFace::bandRowsFor(c.width, c.format), c.rows) << c.width;
    }
}

TEST(TiledFace, ASnapshotKeepsItsPixelsAndCostsOnlyTheTilesWrittenSince) {
    TileMemory memory({});
    TiledFace face({600, 600}, PixelFormat::bgr8, {}, memory);
    fillWithPattern(face, 1);
    const std::uint64_t filled = memory.figures().residentBytes;
    const TiledFace snapshot = face;
    EXPECT_EQ(memory.figures().residentBytes, filled);
    EXPECT_EQ(face.bytesNotSharedWith(snapshot), 0u);

    const std::array<std::uint8_t, 3> red{0, 0, 255};
    face.writeRow(300, 300, 1, red.data()); // inside tile 1, a whole one
    face.writeRow(301, 300, 1, red.data()); // the same tile again: copied once only
    const std::uint64_t tileBytes = 600u * 256u * 3u;
    EXPECT_EQ(face.bytesNotSharedWith(snapshot), tileBytes);
    EXPECT_EQ(memory.figures().residentBytes, filled + tileBytes);
    EXPECT_FALSE(face.sharesBand(snapshot, 1));
    EXPECT_TRUE(face.sharesBand(snapshot, 0));
    EXPECT_TRUE(holdsPattern(snapshot, 1));
    std::array<std::uint8_t, 3> pixel{};
    face.readRow(301, 300, 1, pixel.data());
    EXPECT_EQ(pixel, red);
}

TEST(TiledFace, ASnapshotReadOnAnotherThreadSeesNoneOfTheWritesMadeMeanwhile) {
    TileMemory memory({});
    TiledFace face({768, 512}, PixelFormat::bgr8, {}, memory);
    fillWithPattern(face, 1);
    bool snapshotWhole = false;
    {
        // The capture copies the face on this thread while the std::thread is being built, before
        // the first write below. Copying inside the lambda's body would race with those writes.
        std::thread reader([snapshot = TiledFace(face), &snapshotWhole] {
            snapshotWhole = true;
            for (int round = 0; round < 20; ++round) {
                snapshotWhole = snapshotWhole && holdsPattern(snapshot, 1);
            }
        });
        for (int round = 0; round < 20; ++round) {
            fillWithPattern(face, 2 + round);
        }
        // snapshotWhole is a plain bool written by the reader thread, so it may be read only after
        // the join.
        reader.join();
    }
    EXPECT_TRUE(snapshotWhole);
    // The last round is 19, and 2 + 19 gives pattern 21.
    EXPECT_TRUE(holdsPattern(face, 21));
    // The reader's snapshot is gone: writing now changes the tiles in place.
    const std::uint64_t before = memory.figures().residentBytes;
    fillWithPattern(face, 3);
    EXPECT_EQ(memory.figures().residentBytes, before);
}
