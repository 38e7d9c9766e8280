#include "geometry/face_resizing.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "raw_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes of a pixel that tells its face, column and row: float faces in light far above 1.
std::vector<std::uint8_t> positionPixel(PixelFormat format, CubeFace face, int x, int y) {
    if (format == PixelFormat::bgr8) {
        return {std::uint8_t(x), std::uint8_t(y), std::uint8_t(faceIndex(face))};
    }
    const float light[3] = {float(x) + 0.5f, float(y) * 1000.0f, 30000.0f + float(faceIndex(face))};
    std::vector<std::uint8_t> bytes(sizeof light);
    std::memcpy(bytes.data(), light, sizeof light);
    return bytes;
}

// Every face pixel tells its face, column and row.
void fillPositions(SixImage& document) {
    for (CubeFace face : allCubeFaces) {
        const FaceWriter rows(document.face(face));
        for (int y = 0; y < rows.height(); ++y) {
            for (int x = 0; x < rows.width(); ++x) {
                const std::vector<std::uint8_t> p = positionPixel(rows.format(), face, x, y);
                std::memcpy(rows.pixel(x, y), p.data(), p.size());
            }
        }
    }
}

} // namespace

TEST(ResizeFaces, NewPixelsTakeTheNearestOldOnes) {
    const struct {
        const char* name;
        IntSize from, to;
    } cases[] = {
        {"halving keeps even columns and rows", {16, 16}, {8, 8}},
        {"doubling repeats each pixel as a 2 x 2 block", {8, 8}, {16, 16}},
        {"other proportions", {12, 9}, {5, 20}},
        {"a width of its own", {300, 9}, {300, 4}},
    };
    for (const PixelFormat format : {PixelFormat::bgr8, PixelFormat::rgbFloat32}) {
        for (const auto& c : cases) {
            const std::string name =
                std::string(c.name) + (format == PixelFormat::bgr8 ? ", 8-bit" : ", float");
            PaintedSixImage document(c.from, c.from, format);
            fillPositions(document);
            ASSERT_TRUE(resizeFaces(document, c.to)) << name;
            for (CubeFace face : allCubeFaces) {
                const TiledFace& image = document.face(face);
                ASSERT_EQ(image.size(), c.to) << name;
                ASSERT_EQ(image.format(), format) << name;
                std::vector<std::uint8_t> pixel(std::size_t(bytesPerPixel(format)));
                for (int y = 0; y < c.to.height; ++y) {
                    for (int x = 0; x < c.to.width; ++x) {
                        image.readRow(y, x, 1, pixel.data());
                        ASSERT_EQ(pixel, positionPixel(format, face, x * c.from.width / c.to.width,
                                                       y * c.from.height / c.to.height))
                            << name << ": face " << int(face) << " (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

TEST(ResizeFaces, AStretchOfNothingIsNothing) {
    EXPECT_TRUE(resizedFace(TiledFace(), {4, 4}).empty());
    EXPECT_TRUE(resizedFace(TiledFace({4, 4}, PixelFormat::rgbFloat32, {}), {0, 4}).empty());
}

TEST(ResizeFaces, FacesOfTheNewSizeAreKeptAndCapsFollow) {
    PaintedSixImage document({8, 8}, {4, 4});
    fillPositions(document);
    const TiledFace front = document.face(CubeFace::Front);
    ASSERT_TRUE(resizeFaces(document, {8, 8}));
    EXPECT_TRUE(sameTiles(document.face(CubeFace::Front), front)) << "the same face, untouched";
    EXPECT_EQ(pixelAt(front, 7, 3), (Pixel{7, 3, 0}));
    EXPECT_EQ(document.faceSize(CubeFace::Up), (IntSize{8, 8}));
    EXPECT_EQ(pixelAt(document.face(CubeFace::Up), 7, 7), (Pixel{3, 3, 4}));
    EXPECT_FALSE(document.modified());
}

TEST(ResizeFaces, RefusesSizesOfZeroOrLessAndDocumentsWithoutFaces) {
    PaintedSixImage document({8, 8}, {8, 8});
    for (const IntSize size : {IntSize{0, 8}, IntSize{8, 0}, IntSize{-8, 8}, IntSize{8, -1}}) {
        EXPECT_FALSE(resizeFaces(document, size)) << size.width << " x " << size.height;
        EXPECT_EQ(document.faceSize(CubeFace::Down), (IntSize{8, 8}));
    }
    PaintedSixImage empty;
    EXPECT_FALSE(resizeFaces(empty, {8, 8}));
    EXPECT_FALSE(empty.hasFaces());
}

TEST(ResizeFaces, TheCanvasKeepsItsSizeAndTakesTheNewResolution) {
    PaintedSixImage document({512, 512}, {512, 512});
    document.resetCanvas({700, 500});
    document.setGlSetupPending(false);
    ASSERT_TRUE(resizeDocumentFaces(document, {1024, 1024}));
    EXPECT_TRUE(document.glSetupPending());
    EXPECT_EQ(document.canvasSize(), (IntSize{700, 500}));
    EXPECT_FLOAT_EQ(document.fieldOfView().horizontal, float(2 * std::atan(700.0 / 1024)));
    EXPECT_FLOAT_EQ(document.fieldOfView().vertical, float(2 * std::atan(500.0 / 1024)));
}
