#include "link/tile_iterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<TileRect> walk(IntSize canvas) {
    std::vector<TileRect> tiles;
    TileRect tile;
    firstTile(canvas, tile);
    do {
        tiles.push_back(tile);
    } while (nextTile(canvas, tile) && tiles.size() < 100000);
    return tiles;
}

} // namespace

TEST(TileIterator, WalksRowsFromTheTopLeftWithNarrowLastColumnAndRow) {
    const struct {
        IntSize canvas;
        std::vector<TileRect> tiles; // top, left, bottom, right
    } cases[] = {
        {{600, 300},
         {{0, 0, 256, 256},
          {0, 256, 256, 512},
          {0, 512, 256, 600},
          {256, 0, 300, 256},
          {256, 256, 300, 512},
          {256, 512, 300, 600}}},
        {{256, 256}, {{0, 0, 256, 256}}},
        {{512, 100}, {{0, 0, 100, 256}, {0, 256, 100, 512}}},
        {{257, 257},
         {{0, 0, 256, 256}, {0, 256, 256, 257}, {256, 0, 257, 256}, {256, 256, 257, 257}}},
        {{1, 1}, {{0, 0, 1, 1}}},
        {{100, 600}, {{0, 0, 256, 100}, {256, 0, 512, 100}, {512, 0, 600, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canvas.width << " x " << c.canvas.height);
        EXPECT_EQ(walk(c.canvas), c.tiles);
    }
}

TEST(TileIterator, FirstAndLastTile) {
    const IntSize canvas{600, 300};
    const struct {
        TileRect tile;
        bool first, last;
    } cases[] = {
        {{0, 0, 256, 256}, true, false},
        {{0, 256, 256, 512}, false, false},
        {{256, 0, 300, 256}, false, false}, // left is 0 but top is not
        {{256, 512, 300, 600}, false, true},
        {{0, 0, 0, 0}, true, true}, // a cleared rectangle is both
        {{5, 7, 5, 9}, true, true}, // so is any empty one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile.top << "," << c.tile.left << "-" << c.tile.bottom
                                        << "," << c.tile.right);
        EXPECT_EQ(isFirstTile(c.tile), c.first);
        EXPECT_EQ(isLastTile(c.tile, canvas), c.last);
    }
    TileRect single;
    firstTile({256, 256}, single);
    EXPECT_TRUE(isFirstTile(single));
    EXPECT_TRUE(isLastTile(single, {256, 256}));
}

TEST(TileIterator, EmptyRectanglesAndCanvasesDoNotMove) {
    TileRect tile{};
    EXPECT_FALSE(nextTile({600, 300}, tile));
    EXPECT_EQ(tile, TileRect{});

    firstTile({0, 300}, tile);
    EXPECT_EQ(tile, (TileRect{0, 0, 256, 0}));
    EXPECT_FALSE(nextTile({0, 300}, tile));

    tile = {256, 512, 300, 600};
    EXPECT_FALSE(nextTile({600, 300}, tile));
    EXPECT_EQ(tile, (TileRect{256, 512, 300, 600}));

    clearTile(tile);
    EXPECT_EQ(tile, TileRect{});
}

TEST(TileIterator, OversizedCanvasNeverWrapsTheRectangle) {
    const IntSize canvas{70000, 40000};
    TileRect tile;
    firstTile(canvas, tile);
    int steps = 0;
    while (nextTile(canvas, tile)) {
        ASSERT_GE(tile.left, 0);
        ASSERT_GE(tile.top, 0);
        ASSERT_GT(tile.right, tile.left);
        ASSERT_GT(tile.bottom, tile.top);
        ++steps;
    }
    EXPECT_EQ(tile, (TileRect{32512, 32512, 32767, 32767}));
    EXPECT_EQ(steps, 128 * 128 - 1);
}
