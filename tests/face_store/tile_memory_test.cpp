#include "codec_test_support.h"
#include "face_store/tile_memory.h"
#include "face_store/tiled_face.h"
#include "face_store_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A quarter of a face of 512 x 512 at 8 bits.
constexpr std::uint64_t quarterBytes = 256u * 256u * 3u;

} // namespace

TEST(TileMemory, TilesBeyondTheLimitArePagedOutAndComeBackExactly) {
    TempFolder folder;
    TileMemory memory(folder.path("cache"));
    // Eight tiles (bands of 128 rows) of a pattern that differs in each.
    TiledFace face({2048, 1024}, PixelFormat::bgr8, {}, memory);
    ASSERT_EQ(face.bandCount(), 8);
    const std::uint64_t tileBytes = face.band(0).byteCount();
    memory.setLimit(2 * tileBytes);
    fillWithPattern(face, 5);
    TileMemory::Figures figures = memory.figures();
    EXPECT_LE(figures.residentBytes, 2 * tileBytes);
    EXPECT_GE(figures.swappedBytes, 6 * tileBytes);
    EXPECT_EQ(figures.swapProblem, "");
    EXPECT_TRUE(holdsPattern(face, 5));
    // The swap file has no name: nothing is left for anyone to find.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("cache")));

    // Reading everything again pages tiles out that were paged out before and have not
    // changed since: they are dropped, not written again.
    const TileMemory::Figures before = memory.figures();
    EXPECT_TRUE(holdsPattern(face, 5));
    EXPECT_EQ(memory.figures().swapWrites, before.swapWrites);
    EXPECT_EQ(memory.figures().swappedBytes, before.swappedBytes);

    // A pinned tile stays in memory whatever the limit.
    const TilePin pin = face.readBand(3);
    memory.setLimit(1);
    EXPECT_TRUE(face.band(3).resident());
    EXPECT_FALSE(face.band(0).resident());
    EXPECT_EQ(memory.figures().residentBytes, tileBytes);
}

TEST(TileMemory, WithoutARoomForTheSwapFileTilesStayInMemoryAndNothingIsLost) {
    TempFolder folder;
    std::ofstream(folder.path("file")) << "a file where the cache folder would be";
    TileMemory memory(folder.path("file") + "/cache");
    memory.setLimit(quarterBytes);
    TiledFace face({512, 512}, PixelFormat::bgr8, {}, memory);
    fillWithPattern(face, 6);
    const TileMemory::Figures figures = memory.figures();
    EXPECT_EQ(figures.residentBytes, 4 * quarterBytes);
    EXPECT_NE(figures.swapProblem.find("IO Error opening"), std::string::npos)
        << figures.swapProblem;
    EXPECT_TRUE(holdsPattern(face, 6));
}

TEST(TileMemory, TilesGoneFromEveryFaceAreGoneFromTheFigures) {
    TempFolder folder;
    TileMemory memory(folder.path("cache"));
    {
        TiledFace face({512, 512}, PixelFormat::rgbFloat32, {}, memory);
        fillWithPattern(face, 7);
        memory.setLimit(quarterBytes);
        EXPECT_GT(memory.figures().swappedBytes, 0u);
    }
    const TileMemory::Figures figures = memory.figures();
    EXPECT_EQ(figures.tiles, 0u);
    EXPECT_EQ(figures.residentBytes, 0u);
    EXPECT_EQ(figures.swappedBytes, 0u);
}
