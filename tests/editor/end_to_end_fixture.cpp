#include "tests/editor/end_to_end_fixture.h"

#include "documents/read_from_file.h"
#include "documents/write_to_file.h"
#include "geometry/nominal_resolution.h"
#include "link/canvas_mark.h"
#include "link/tile_iterator.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

std::string builtPlugin(const std::string& name) {
    return std::string(HALVOREN_PLUGIN_DIR) + "/" + name + ".8bf";
}

std::string field(const std::string& answer, const std::string& name) {
    std::istringstream words(answer);
    std::string word;
    while (words >> word) {
        if (word.rfind(name + "=", 0) == 0) {
            return word.substr(name.size() + 1);
        }
    }
    return {};
}

std::uint32_t pixelOf(const RawImage& picture, int x, int y) {
    const std::uint8_t* pixel = picture.pixel(x, picture.height - 1 - y);
    return std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[0];
}

std::uint32_t markColour(std::uint32_t mark) {
    return (mark & 0xFF) << 16 | (mark & 0xFF00) | (mark >> 16);
}

std::string ServeTest::makePanorama(int side) {
    PaintedSixImage document({side, side}, {side, side});
    for (const CubeFace face : allCubeFaces) {
        const FaceWriter image(document.face(face));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                std::uint8_t* pixel = image.pixel(x, y);
                pixel[0] = std::uint8_t(40 * int(face) + 20);
                pixel[1] = std::uint8_t(x * 200 / side);
                pixel[2] = std::uint8_t(y * 200 / side);
            }
        }
    }
    save(document, (folder / "pano.wrl").string());
    return (folder / "pano_FR.png").string();
}

void ServeTest::save(SixImage& document, const std::string& name) {
    ASSERT_TRUE(document.setFileName(name));
    document.setSaveType(3); // VRML Background, PNG
    writeToFile(document, prompts);
}

int ServeTest::faceSide(const std::string& panorama) {
    PaintedSixImage document;
    readFromFile(document, prompts, -1, panorama);
    return document.faceSize(CubeFace::Front).width;
}

std::unique_ptr<ServeProcess> ServeTest::serve(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"serve"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto process = std::make_unique<ServeProcess>(command);
    process->waitFor("event show");
    return process;
}

std::string ServeTest::paintLaunched(ServeProcess& process, const std::string& command) {
    const std::string answer = process.command(command);
    EXPECT_EQ(answer.rfind("ok launched ", 0), 0u) << answer;
    return answer.size() > 12 ? answer.substr(12) : std::string();
}

std::unique_ptr<RawImage> ServeTest::render(const std::string& panorama, float heading, float pitch,
                                            IntSize size) {
    PaintedSixImage document;
    readFromFile(document, prompts, -1, panorama);
    document.setHeading(heading);
    document.setPitch(pitch);
    document.setFieldOfView(calculateNominalFOV(document, size));
    auto picture = std::make_unique<RawImage>(size);
    std::vector<std::uint8_t> tilePixels(tilePixelBytes);
    TileRect tile;
    firstTile(size, tile);
    do {
        const IntSize tileSize{tileWidth(tile), tileHeight(tile)};
        EXPECT_TRUE(
            document.renderViewRegion({tile.left, tile.top}, tileSize, size, 3, tilePixels.data()));
        const std::uint8_t* from = tilePixels.data();
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x, from += 3) {
                std::uint8_t* to = picture->pixel(x, size.height - 1 - y);
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
    } while (nextTile(size, tile));
    return picture;
}

void ServeTest::expectViewWithMark(const RawImage& picture, const RawImage& rendered, float heading,
                                   float pitch) {
    ASSERT_EQ(picture.size(), rendered.size());
    const std::uint32_t mark = markColour(canvasMark(heading, pitch));
    const int w = picture.width, h = picture.height;
    int differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            const std::uint32_t expected = corner ? mark : pixelOf(rendered, x, y);
            if (pixelOf(picture, x, y) != expected && ++differing < 5) {
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex
                              << pixelOf(picture, x, y) << " instead of " << expected;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

void ServeTest::expectStroke(const RawImage& picture, int x, int y, int w, int h,
                             std::uint32_t rgb) {
    int differing = 0;
    for (int row = y + 2; row < y + h - 2; ++row) {
        for (int column = x + 2; column < x + w - 2; ++column) {
            differing += pixelOf(picture, column, row) != rgb ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}
