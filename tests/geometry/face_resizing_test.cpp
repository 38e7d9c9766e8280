#include "geometry/face_resizing.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "raw_cube.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every face pixel tells its face, column and row.
void fillPositions(SixImage& document) {
    for (CubeFace face : allCubeFaces) {
        fillFace(document.face(face), face, [](CubeFace f, int x, int y) {
            return Pixel{std::uint8_t(x), std::uint8_t(y), std::uint8_t(faceIndex(f))};
        });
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
    };
    for (const auto& c : cases) {
        PaintedSixImage document(c.from, c.from);
        fillPositions(document);
        ASSERT_TRUE(resizeFaces(document, c.to)) << c.name;
        for (CubeFace face : allCubeFaces) {
            const TiledFace& image = document.face(face);
            ASSERT_EQ(image.size(), c.to) << c.name;
            for (int y = 0; y < c.to.height; ++y) {
                for (int x = 0; x < c.to.width; ++x) {
                    const Pixel expected{std::uint8_t(x * c.from.width / c.to.width),
                                         std::uint8_t(y * c.from.height / c.to.height),
                                         std::uint8_t(faceIndex(face))};
                    ASSERT_EQ(pixelAt(image, x, y), expected)
                        << c.name << ": face " << int(face) << " (" << x << ", " << y << ")";
                }
            }
        }
    }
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
