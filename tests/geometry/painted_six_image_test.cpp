#include "base/angles.h"
#include "geometry/painted_six_image.h"
#include "raw_cube.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const FieldOfView square90{halfPi, halfPi};

bool allBytesAre(const std::uint8_t* bytes, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] != value) {
            return false;
        }
    }
    return true;
}

std::size_t canvasBytes(const PaintedSixImage& document) {
    const IntSize size = document.canvasSize();
    return std::size_t(size.width) * size.height * PaintedSixImage::canvasBytesPerPixel;
}

// Marks every canvas pixel 0, as the paint-back does for pixels found unchanged.
void clearMarks(PaintedSixImage& document) {
    for (std::size_t i = 3; i < canvasBytes(document); i += 4) {
        document.canvasPixels()[i] = 0;
    }
}

SixImage::Faces makeFaces(IntSize size) {
    SixImage::Faces faces;
    for (TiledFace& face : faces) {
        face = TiledFace(size, PixelFormat::bgr8, {});
    }
    return faces;
}

} // namespace

TEST(PaintedSixImage, NewDocumentHasWhiteFacesAndAnEmptyRecord) {
    const PaintedSixImage document({8, 8}, {6, 4});
    ASSERT_TRUE(document.hasFaces());
    for (CubeFace face : allCubeFaces) {
        const bool cap = face == CubeFace::Up || face == CubeFace::Down;
        const IntSize expected = cap ? IntSize{6, 4} : IntSize{8, 8};
        EXPECT_EQ(document.faceSize(face), expected) << int(face);
        const FaceImages faces = document.faceImages();
        const FaceReader& rows = faces[faceIndex(face)];
        ASSERT_EQ(rows.size(), expected);
        for (int y = 0; y < expected.height; ++y) {
            EXPECT_TRUE(allBytesAre(rows.row(y), std::size_t(3 * expected.width), 255))
                << int(face) << " row " << y;
        }
    }
    EXPECT_FALSE(document.modified());
    EXPECT_FALSE(document.title().has_value());
    EXPECT_EQ(document.fileName(), "");
    EXPECT_EQ(document.saveType(), -1);
    EXPECT_EQ(PaintedSixImage::canvasBytesPerPixel, 4);
    EXPECT_EQ(document.canvasSize(), (IntSize{0, 0}));
    EXPECT_EQ(document.canvasPixels(), nullptr);
    EXPECT_EQ(document.heading(), 0.0f);
    EXPECT_EQ(document.pitch(), 0.0f);
    EXPECT_EQ(document.fieldOfView(), FieldOfView{});
    EXPECT_FALSE(document.fieldOfView().isSet());
    EXPECT_FALSE(document.paintPending());
    EXPECT_TRUE(document.glSetupPending());
}

TEST(PaintedSixImage, DocumentToReadIntoHasNoFacesAndRendersNothing) {
    PaintedSixImage document;
    EXPECT_FALSE(document.hasFaces());
    for (CubeFace face : allCubeFaces) {
        EXPECT_TRUE(document.face(face).empty());
        EXPECT_EQ(document.faceSize(face), (IntSize{0, 0}));
    }
    EXPECT_EQ(document.saveType(), -1);
    EXPECT_TRUE(document.glSetupPending());

    RawImage window({4, 3});
    EXPECT_FALSE(document.renderWindowView(0, 0, square90, window));
    std::vector<std::uint8_t> region(4 * 4 * 4, 0xAB);
    EXPECT_FALSE(document.renderViewRegion({0, 0}, {4, 4}, {4, 4}, 4, region.data()));
    EXPECT_TRUE(allBytesAre(region.data(), region.size(), 0xAB));
}

TEST(PaintedSixImage, ReplacesAllSixFacesOrNone) {
    PaintedSixImage document;
    ASSERT_TRUE(document.replaceFaces(makeFaces({5, 3})));
    EXPECT_TRUE(document.hasFaces());
    EXPECT_EQ(document.faceSize(CubeFace::Down), (IntSize{5, 3}));

    SixImage::Faces partial = makeFaces({7, 7});
    partial[faceIndex(CubeFace::Left)] = TiledFace();
    EXPECT_FALSE(document.replaceFaces(std::move(partial)));
    for (CubeFace face : allCubeFaces) {
        EXPECT_EQ(document.faceSize(face), (IntSize{5, 3})) << int(face);
    }

    EXPECT_TRUE(document.replaceFaces(SixImage::Faces{}));
    EXPECT_FALSE(document.hasFaces());
}

TEST(PaintedSixImage, FacesOfHighDynamicRangeAreWhiteLightAndTakeNoFaceOfEightBits) {
    PaintedSixImage document({4, 4}, {4, 2}, PixelFormat::rgbFloat32);
    EXPECT_TRUE(document.highDynamicRange());
    EXPECT_EQ(facesFormat(document.faces()), PixelFormat::rgbFloat32);
    float pixel[3] = {};
    document.face(CubeFace::Up).readRow(1, 3, 1, reinterpret_cast<std::uint8_t*>(pixel));
    EXPECT_EQ(pixel[0], 1.0f);
    EXPECT_EQ(pixel[2], 1.0f);

    EXPECT_FALSE(document.replaceFace(CubeFace::Left, TiledFace({4, 4}, PixelFormat::bgr8, {})));
    SixImage::Faces mixed = makeFaces({4, 4});
    mixed[faceIndex(CubeFace::Down)] = TiledFace({4, 4}, PixelFormat::rgbFloat32, {});
    EXPECT_FALSE(document.replaceFaces(std::move(mixed)));
    EXPECT_TRUE(document.highDynamicRange());
    EXPECT_TRUE(document.replaceFaces(makeFaces({4, 4})));
    EXPECT_FALSE(document.highDynamicRange());
}

TEST(PaintedSixImage, FileNameMustFitThePathBuffer) {
    PaintedSixImage document;
    const std::string longest(SixImage::maxFileNameLength, 'a');
    EXPECT_TRUE(document.setFileName(longest));
    EXPECT_EQ(document.fileName(), longest);
    EXPECT_FALSE(document.setFileName(longest + "b"));
    EXPECT_FALSE(document.setFileName(std::string("cube\0.bmp", 9)));
    EXPECT_EQ(document.fileName(), longest);
    EXPECT_TRUE(document.setFileName(""));
    EXPECT_EQ(document.fileName(), "");

    document.setTitle("cube.bmp");
    document.setSaveType(3);
    document.setModified(true);
    EXPECT_EQ(document.title(), "cube.bmp");
    EXPECT_EQ(document.saveType(), 3);
    EXPECT_TRUE(document.modified());
}

// The sent view is rendered from the document's own heading, pitch and field of view.
TEST(PaintedSixImage, SentViewShowsTheDocumentsView) {
    constexpr int size = 16;
    PaintedSixImage document({size, size}, {size, size});
    std::mt19937 random(3);
    // Levels from 10 up come back from linear light unchanged.
    std::uniform_int_distribution<int> level(10, 255);
    for (CubeFace face : allCubeFaces) {
        fillFace(document.face(face), face, [&](CubeFace, int, int) {
            return Pixel{std::uint8_t(level(random)), std::uint8_t(level(random)),
                         std::uint8_t(level(random))};
        });
    }
    document.setHeading(halfPi);
    document.setFieldOfView(square90);
    document.setGlSetupPending(false);
    document.renderSentView({size, size});
    EXPECT_TRUE(document.glSetupPending());
    ASSERT_EQ(document.canvasSize(), (IntSize{size, size}));
    const TiledFace& left = document.face(CubeFace::Left);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* got = document.canvasPixels() + (y * size + x) * 4;
            const Pixel want = pixelAt(left, x, size - 1 - y);
            ASSERT_EQ((Pixel{got[2], got[1], got[0]}), want) << x << "," << y;
            ASSERT_EQ(got[3], 255);
        }
    }
}

TEST(PaintedSixImage, RenderSentViewKeepsTheCanvasForAnEmptySize) {
    PaintedSixImage document({8, 8}, {8, 8});
    document.setFieldOfView(square90);
    document.renderSentView({6, 4});
    clearMarks(document);
    const std::uint8_t* before = document.canvasPixels();
    const std::vector<std::uint8_t> bytes(before, before + canvasBytes(document));
    for (IntSize empty : {IntSize{0, 100}, IntSize{100, 0}, IntSize{-3, 5}}) {
        document.setGlSetupPending(false);
        document.renderSentView(empty);
        EXPECT_EQ(document.canvasSize(), (IntSize{6, 4}));
        EXPECT_EQ(document.canvasPixels(), before);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), document.canvasPixels()));
        EXPECT_FALSE(document.glSetupPending());
    }
}

// Rendering the whole canvas again makes every pixel a paint-back candidate, whether the
// size changed (a new canvas) or not (the old one rendered over).
TEST(PaintedSixImage, RenderSentViewMarksEveryPixel) {
    PaintedSixImage document({8, 8}, {8, 8});
    document.setFieldOfView(square90);
    for (IntSize size : {IntSize{6, 4}, IntSize{6, 4}, IntSize{3, 9}}) {
        if (document.canvasPixels() != nullptr) {
            clearMarks(document);
        }
        document.renderSentView(size);
        ASSERT_EQ(document.canvasSize(), size);
        for (std::size_t i = 3; i < canvasBytes(document); i += 4) {
            ASSERT_EQ(document.canvasPixels()[i], 255) << i;
        }
    }
}

TEST(PaintedSixImage, ResetCanvasMakesAWhiteCanvasWithoutRendering) {
    PaintedSixImage document({8, 8}, {8, 8});
    document.setFieldOfView(square90);
    fillFace(document.face(CubeFace::Front), CubeFace::Front, [](CubeFace, int, int) {
        return Pixel{1, 2, 3};
    });
    document.renderSentView({4, 4});
    document.setGlSetupPending(false);
    document.resetCanvas({5, 2});
    EXPECT_EQ(document.canvasSize(), (IntSize{5, 2}));
    EXPECT_TRUE(allBytesAre(document.canvasPixels(), 5 * 2 * 4, 255));
    EXPECT_FALSE(document.glSetupPending());
    document.resetCanvas({-1, 2});
    EXPECT_EQ(document.canvasSize(), (IntSize{5, 2}));
}

// A region rendered into another buffer (a tile for the plug-in) is copied into the canvas at
// its place, with its marks set; the rest of the canvas stays as it was. Only the part of a
// region that lies on the canvas is copied.
TEST(PaintedSixImage, RegionRenderedElsewhereIsCopiedIntoTheCanvas) {
    constexpr int size = 16;
    PaintedSixImage document({size, size}, {size, size});
    document.setFieldOfView(square90);
    fillFace(document.face(CubeFace::Front), CubeFace::Front, [](CubeFace, int x, int y) {
        return Pixel{std::uint8_t(10 * x + 20), std::uint8_t(10 * y + 20), 30};
    });
    const struct {
        IntPoint origin;
        IntSize region;
    } cases[] = {{{4, 2}, {5, 3}}, {{12, 13}, {6, 6}}, {{-2, -1}, {4, 3}}};
    for (const auto& c : cases) {
        document.resetCanvas({size, size});
        clearMarks(document);
        for (int bytesPerPixel : {3, 4}) {
            std::vector<std::uint8_t> tile(std::size_t(c.region.width) * c.region.height *
                                           bytesPerPixel);
            ASSERT_TRUE(document.renderViewRegion(c.origin, c.region, {size, size}, bytesPerPixel,
                                                  tile.data()));
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const std::uint8_t* canvas = document.canvasPixels() + (y * size + x) * 4;
                    const int k = x - c.origin.x, j = y - c.origin.y;
                    const bool inRegion =
                        k >= 0 && j >= 0 && k < c.region.width && j < c.region.height;
                    if (!inRegion) {
                        ASSERT_EQ(canvas[3], 0) << x << "," << y;
                        continue;
                    }
                    const std::uint8_t* from =
                        &tile[(std::size_t(j) * c.region.width + k) * bytesPerPixel];
                    ASSERT_EQ(canvas[3], 255) << x << "," << y;
                    for (int b = 0; b < 3; ++b) {
                        ASSERT_EQ(canvas[b], from[b]) << x << "," << y;
                    }
                }
            }
        }
    }
}
