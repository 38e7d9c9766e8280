#include "link/tile_iterator.h"
#include "link/tile_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A picture with padded rows whose every byte names its position.
struct Picture {
    Picture(int width, int height, std::size_t pixelBytes, ByteOrder order)
        : bytes(std::size_t(height) * (std::size_t(width) * pixelBytes + 5)) {
        rows = {bytes.data(), width, height, std::size_t(width) * pixelBytes + 5,
                pixelBytes,   order};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = std::uint8_t(i * 31 + 7);
        }
    }
    std::vector<std::uint8_t> bytes;
    PixelRows rows;
};

} // namespace

TEST(TilePixels, TilesGoOutAndComeBackInEveryLayout) {
    const struct {
        std::size_t pixelBytes;
        ByteOrder order;
    } layouts[] = {
        {3, ByteOrder::RedGreenBlue}, {3, ByteOrder::BlueGreenRed}, {4, ByteOrder::RedGreenBlue}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message()
                     << layout.pixelBytes << " bytes, order " << int(layout.order));
        const Picture source(300, 270, layout.pixelBytes, layout.order);
        Picture target(300, 270, layout.pixelBytes, layout.order);
        for (std::uint8_t& byte : target.bytes) {
            byte = 0;
        }
        auto block = std::make_unique<IPCBlock>();
        TileRect tile;
        firstTile({300, 270}, tile);
        do {
            ASSERT_TRUE(copyTileToBlock(source.rows, tile, *block));
            // The area is packed red, green, blue whatever the picture's layout.
            const std::uint8_t* first = source.rows.pixel(tile.left, tile.top);
            const bool swap = layout.order == ByteOrder::BlueGreenRed;
            EXPECT_EQ(block->pixels[0], first[swap ? 2 : 0]);
            EXPECT_EQ(block->pixels[2], first[swap ? 0 : 2]);
            ASSERT_TRUE(copyTileFromBlock(*block, tile, target.rows));
        } while (nextTile({300, 270}, tile));
        for (int y = 0; y < 270; ++y) {
            for (int x = 0; x < 300; ++x) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(target.rows.pixel(x, y)[c], source.rows.pixel(x, y)[c]);
                }
            }
        }
        // Row padding and bytes beyond the third of a pixel are left alone.
        EXPECT_EQ(target.rows.row(0)[target.rows.rowBytes()], 0);
        if (layout.pixelBytes == 4) {
            EXPECT_EQ(target.rows.pixel(5, 5)[3], 0);
        }
    }
}

TEST(TilePixels, TilesOutsideThePictureCopyNothing) {
    Picture picture(100, 50, 3, ByteOrder::RedGreenBlue);
    const std::vector<std::uint8_t> before = picture.bytes;
    auto block = std::make_unique<IPCBlock>();
    std::memset(block->pixels, 0xEE, sizeof block->pixels);
    const TileRect bad[] = {
        {0, 0, 51, 100}, {0, 0, 50, 101}, {-1, 0, 10, 10},
        {0, 0, 0, 10},   {10, 10, 5, 20}, {0, -300, 10, 10}, // wider than a tile
    };
    for (const TileRect& tile : bad) {
        EXPECT_FALSE(copyTileFromBlock(*block, tile, picture.rows));
        EXPECT_FALSE(copyTileToBlock(picture.rows, tile, *block));
    }
    EXPECT_EQ(picture.bytes, before);
    EXPECT_EQ(block->pixels[0], 0xEE);
    PixelRows noRows = picture.rows;
    noRows.rowStride = 299; // shorter than a row
    EXPECT_FALSE(copyTileToBlock(noRows, {0, 0, 10, 10}, *block));
}
