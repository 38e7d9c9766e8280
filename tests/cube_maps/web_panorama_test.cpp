// The web export as Pannellum's multires viewer takes it: the levels and their sides, one
// JPEG for every tile, cut from the face as it is seen from inside, and the configuration.
#include "codecs/jpeg_codec.h"
#include "cube_maps/web_panorama.h"
#include "image/raw_image.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WebPanorama, LevelsHalveDownToOneTileAFace) {
    struct Case {
        int side;
        int levels;
        std::vector<int> sides; // level 1 first
    };
    const Case cases[] = {
        {512, 1, {512}},
        {300, 1, {300}},
        {1024, 2, {512, 1024}},
        {2048, 3, {512, 1024, 2048}},
        {1100, 3, {275, 550, 1100}},
        {600, 2, {300, 600}},
        {1030, 3, {257, 515, 1030}},
        // The level below the top would be one tile already (its side rounded half to even).
        {1025, 2, {512, 1025}},
        {2049, 3, {512, 1024, 2049}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(webLevelCount(c.side, 512), c.levels) << c.side;
        for (int level = 1; level <= c.levels; ++level) {
            EXPECT_EQ(webLevelSide(c.side, c.levels, level), c.sides[std::size_t(level - 1)])
                << c.side << " level " << level;
        }
    }
}

std::unique_ptr<RawImage> readTile(const std::filesystem::path& file) {
    auto picture = RawImage::empty();
    readJpegFile(file.string(), RawImage::allocate, picture.get());
    return picture;
}

TEST(WebPanorama, WritesEveryTileOfEveryLevelAndTheConfiguration) {
    // Faces of one flat colour each, so that each tile shows which face it was cut from.
    TestFaces faces(8);
    const std::uint8_t colours[6][3] = {{200, 30, 30},  {30, 200, 30},  {30, 30, 200},
                                        {200, 200, 30}, {30, 200, 200}, {200, 30, 200}};
    for (std::size_t face = 0; face < 6; ++face) {
        RawImage& image = const_cast<RawImage&>(faces.face(face));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::copy_n(colours[face], 3, image.pixel(x, y));
            }
        }
    }
    const auto folder = freshTestFolder("cube_maps") / "web";
    WebPanoramaRequest request;
    request.side = 600;
    request.tileSide = 256;
    std::vector<std::pair<int, int>> told;
    request.progress = [&](int done, int total) { told.emplace_back(done, total); };
    writeWebPanorama(folder.string(), faces.images(), request);
    // Told once a level of a face: 18 of them.
    ASSERT_EQ(told.size(), 18u);
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i], std::pair(int(i) + 1, 18));
    }
    // 600 with 256-pixel tiles: levels of 150, 300 and 600 pixels, 1, 2 and 3 tiles a side.
    const std::string letters = "fbudlr";
    const std::size_t ours[6] = {0, 1, 4, 5, 2, 3};
    for (int level = 1; level <= 3; ++level) {
        const int side = 600 >> (3 - level);
        const int tiles = (side + 255) / 256;
        for (std::size_t face = 0; face < 6; ++face) {
            for (int row = 0; row < tiles; ++row) {
                for (int column = 0; column < tiles; ++column) {
                    const auto file = folder / std::to_string(level) /
                                      (letters.substr(face, 1) + std::to_string(row) + "_" +
                                       std::to_string(column) + ".jpg");
                    ASSERT_TRUE(std::filesystem::exists(file)) << file;
                    const auto tile = readTile(file);
                    EXPECT_EQ(tile->width, std::min(256, side - 256 * column)) << file;
                    EXPECT_EQ(tile->height, std::min(256, side - 256 * row)) << file;
                    const std::uint8_t* pixel = tile->pixel(tile->width / 2, tile->height / 2);
                    for (int c = 0; c < 3; ++c) {
                        EXPECT_NEAR(pixel[c], colours[ours[face]][c], 6) << file;
                    }
                }
            }
        }
        EXPECT_FALSE(std::filesystem::exists(folder / std::to_string(level) /
                                             ("f" + std::to_string(tiles) + "_0.jpg")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "4"));
    const std::vector<std::uint8_t> config =
        readWholeFile<std::vector<std::uint8_t>>(folder / "config.json");
    const std::string text(config.begin(), config.end());
    for (const char* field :
         {"\"type\": \"multires\"", "\"path\": \"/%l/%s%y_%x\"", "\"extension\": \"jpg\"",
          "\"tileResolution\": 256", "\"maxLevel\": 3", "\"cubeResolution\": 600"}) {
        EXPECT_NE(text.find(field), std::string::npos) << field;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "index.html"));
}

TEST(WebPanorama, TilesAreCutFromTheFaceAsSeenFromInsideTopRowFirst) {
    // The top left tile of the front face holds the top left of Front, the top row.
    TestFaces faces(8);
    RawImage& front = const_cast<RawImage&>(faces.face(0));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool topLeft = x < 4 && y >= 4;
            std::fill_n(front.pixel(x, y), 3, std::uint8_t(topLeft ? 250 : 10));
        }
    }
    const auto folder = freshTestFolder("cube_maps") / "web";
    WebPanoramaRequest request;
    request.side = 64;
    request.tileSide = 32;
    writeWebPanorama(folder.string(), faces.images(), request);
    EXPECT_GT(readTile(folder / "2" / "f0_0.jpg")->pixel(16, 16)[0], 200);
    EXPECT_LT(readTile(folder / "2" / "f1_0.jpg")->pixel(16, 16)[0], 60);
    EXPECT_LT(readTile(folder / "2" / "f0_1.jpg")->pixel(16, 16)[0], 60);
}

} // namespace
