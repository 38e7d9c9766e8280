#include "base/angles.h"
#include "base/quaternion.h"
#include "geometry/face_projection.h"
#include "geometry/painted_six_image.h"
#include "light_faces.h"
#include "link/tile_iterator.h"
#include "platform/message_sink.h"
#include "raw_cube.h"
#include "tests/geometry/paint_back_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace paint_back_reference;

// Every face gets a colour of its own with a little noise, so that a face pixel that paint
// should not reach, but did, shows.
void fillFaces(PaintedSixImage& document, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(0, 15);
    for (CubeFace f : allCubeFaces) {
        const FaceWriter face(document.face(f));
        const int base = 20 + 35 * int(faceIndex(f));
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                std::uint8_t* p = face.pixel(x, y);
                p[0] = std::uint8_t(base + noise(random));
                p[1] = std::uint8_t(255 - base - noise(random));
                p[2] = std::uint8_t(x * 255 / face.width());
            }
        }
    }
}

// The face's pixels, rows packed, bottom row first.
std::vector<std::uint8_t> snapshotFace(const TiledFace& face) {
    std::vector<std::uint8_t> pixels(face.rowBytes() * std::size_t(face.size().height));
    for (int y = 0; y < face.size().height; ++y) {
        face.readRow(y, 0, face.size().width, pixels.data() + std::size_t(y) * face.rowBytes());
    }
    return pixels;
}

// The canvas as the paint program would return it: the sent view's colours, red first,
// 3 bytes a pixel, top row first.
std::vector<std::uint8_t> returnedCanvas(const PaintedSixImage& document) {
    const IntSize size = document.canvasSize();
    std::vector<std::uint8_t> rgb(std::size_t(size.width) * size.height * 3);
    const std::uint8_t* from = document.canvasPixels();
    for (std::size_t i = 0; i < std::size_t(size.width) * size.height; ++i) {
        std::copy_n(from + i * canvasBytes, 3, rgb.begin() + std::ptrdiff_t(i * 3));
    }
    return rgb;
}

struct PaintedRect {
    int left, top, right, bottom; // right and bottom exclusive
};

// A triangle wave: continuous, so that bilinear sampling stays close to it, but steep
// (6 levels a pixel), so that sampling a pixel off shows.
std::uint8_t ramp(int position) {
    const int v = (position * 6) % 510;
    return std::uint8_t(v < 255 ? v : 509 - v);
}

// Paints steep continuous ramps into the rectangles: a face pixel that samples the canvas
// in the wrong place gets a clearly wrong colour, one that samples it right a close one.
void paint(std::vector<std::uint8_t>& rgb, IntSize size, const std::vector<PaintedRect>& rects) {
    for (const PaintedRect& r : rects) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                std::uint8_t* p = rgb.data() + (std::ptrdiff_t(y) * size.width + x) * 3;
                p[0] = ramp(x);
                p[1] = ramp(y);
                p[2] = ramp(x + y);
            }
        }
    }
}

// Hands the returned canvas to the document tile by tile, as the channel delivers it.
void returnInTiles(PaintedSixImage& document, const std::vector<std::uint8_t>& rgb, IntSize size) {
    TileRect tile;
    firstTile(size, tile);
    std::vector<std::uint8_t> packed;
    do {
        const int w = tileWidth(tile), h = tileHeight(tile);
        packed.resize(std::size_t(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            std::copy_n(rgb.begin() + (std::ptrdiff_t(tile.top + y) * size.width + tile.left) * 3,
                        w * 3, packed.begin() + std::ptrdiff_t(y) * w * 3);
        }
        document.recordPaintedTile({tile.left, tile.top}, {w, h}, size, 3, packed.data());
    } while (nextTile(size, tile));
}

struct Agreement {
    int paintedCompared = 0;
    int keptCompared = 0;
    int mismatches = 0;
    std::string firstMismatch;
};

// Compares every face pixel after the paint-back with the reference, away from the edges
// of painted areas.
Agreement compareWithReference(const PaintedSixImage& document,
                               const std::vector<std::uint8_t>& canvas,
                               const std::vector<std::vector<std::uint8_t>>& before,
                               int tolerance) {
    Agreement result;
    const Quaternion view = viewRotation(document.heading(), document.pitch());
    for (CubeFace f : allCubeFaces) {
        const FaceReader face(document.face(f));
        const std::vector<std::uint8_t>& old = before[faceIndex(f)];
        for (int row = 0; row < face.height(); ++row) {
            for (int column = 0; column < face.width(); ++column) {
                const std::uint8_t* now = face.pixel(column, row);
                const std::uint8_t* was =
                    old.data() + (std::ptrdiff_t(row) * face.width() + column) * 3;
                const ReferenceSample s =
                    referenceSample(canvas, document.canvasSize(), document.fieldOfView(), view,
                                    faceCentreDirection(f, column, row, face.size()));
                bool ok = true;
                if (s.nearCanvasEdge) {
                    continue;
                }
                if (!s.insideCanvas || (s.uniformMarks && !s.painted)) {
                    ++result.keptCompared;
                    ok = std::equal(now, now + 3, was);
                } else if (s.uniformMarks) {
                    ++result.paintedCompared;
                    for (int k = 0; k < 3; ++k) {
                        // Faces are blue, green, red; the canvas red, green, blue.
                        ok = ok && std::abs(float(now[2 - k]) - s.rgb[k]) <= float(tolerance);
                    }
                } else {
                    continue;
                }
                if (!ok && result.mismatches++ == 0) {
                    result.firstMismatch = "face " + std::to_string(int(f)) + " column " +
                                           std::to_string(column) + " row " + std::to_string(row);
                }
            }
        }
    }
    return result;
}

class PaintBack : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = setMessageSink([this](const Message& m) {
            messages_.push_back(m.text);
            return m.defaultAnswer;
        });
    }
    void TearDown() override { setMessageSink(previousSink_); }

    std::vector<std::string> messages_;

private:
    MessageSink previousSink_;
};

} // namespace

TEST_F(PaintBack, UnchangedCanvasRecordsNothing) {
    PaintedSixImage document({64, 64}, {64, 64});
    fillFaces(document, 1);
    document.setFieldOfView({1.6f, 1.2f});
    document.renderSentView({300, 200});
    const auto before = snapshotFace(document.face(CubeFace::Front));
    returnInTiles(document, returnedCanvas(document), {300, 200});
    EXPECT_FALSE(document.paintPending());
    EXPECT_FALSE(document.modified());
    for (int i = 0; i < 300 * 200; ++i) {
        ASSERT_EQ(document.canvasPixels()[i * canvasBytes + 3], 0) << i;
    }
    document.paintBack();
    EXPECT_EQ(snapshotFace(document.face(CubeFace::Front)), before);
}

TEST_F(PaintBack, ComparisonRuleAcrossTwoExchanges) {
    PaintedSixImage document({64, 64}, {64, 64});
    fillFaces(document, 2);
    document.setFieldOfView({1.6f, 1.2f});
    const IntSize size{40, 30};
    document.renderSentView(size);
    std::vector<std::uint8_t> rgb = returnedCanvas(document);
    const std::vector<std::uint8_t> sent = rgb;
    auto mark = [&](int x, int y) { return document.canvasPixels()[(y * 40 + x) * 4 + 3]; };
    auto colourAt = [&](int x, int y) { return document.canvasPixels() + (y * 40 + x) * 4; };

    // First exchange: pixel A painted, pixel B left alone.
    rgb[(5 * 40 + 3) * 3] ^= 0x55;
    returnInTiles(document, rgb, size);
    EXPECT_TRUE(document.paintPending());
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(mark(3, 5), 255);
    EXPECT_EQ(colourAt(3, 5)[0], rgb[(5 * 40 + 3) * 3]);
    EXPECT_EQ(mark(7, 9), 0);
    document.paintBack();
    EXPECT_FALSE(document.paintPending());

    // Second exchange on the same canvas, without a new render: A returns as painted before
    // and drops out; B, left alone before, is painted now and lands all the same.
    rgb[(9 * 40 + 7) * 3 + 1] ^= 0x33;
    returnInTiles(document, rgb, size);
    EXPECT_EQ(mark(3, 5), 0);
    EXPECT_EQ(mark(7, 9), 255);
    EXPECT_EQ(colourAt(7, 9)[1], rgb[(9 * 40 + 7) * 3 + 1]);
    EXPECT_NE(colourAt(7, 9)[1], sent[(9 * 40 + 7) * 3 + 1]);
    EXPECT_TRUE(document.paintPending());
    document.paintBack();

    // A third return of the same canvas records nothing.
    returnInTiles(document, rgb, size);
    EXPECT_EQ(mark(7, 9), 0);
    EXPECT_FALSE(document.paintPending());

    // A render of the sent view makes every pixel a candidate again.
    document.renderSentView(size);
    EXPECT_EQ(mark(3, 5), 255);
}

TEST_F(PaintBack, ExclusionsKeepCornersAndTopRowOffTheFaces) {
    PaintedSixImage document({64, 64}, {64, 64});
    const IntSize size{20, 10};
    document.setFieldOfView({1.0f, 0.5f});
    document.renderSentView(size);
    document.excludeCorners();
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 9}, {19, 9}}) {
        EXPECT_EQ(document.canvasPixels()[(y * 20 + x) * 4 + 3], 0);
    }
    EXPECT_EQ(document.canvasPixels()[(1 * 20 + 1) * 4 + 3], 255);
    document.excludeTopRow();
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(document.canvasPixels()[x * 4 + 3], 0);
    }
    EXPECT_EQ(document.canvasPixels()[(1 * 20 + 5) * 4 + 3], 255);

    // Painting the excluded pixels, and only them, records nothing.
    std::vector<std::uint8_t> rgb = returnedCanvas(document);
    auto repaint = [&](int x, int y) { rgb[std::size_t(y * 20 + x) * 3] ^= 0xFF; };
    for (int x = 0; x < 20; ++x) {
        repaint(x, 0);
    }
    repaint(0, 9);
    repaint(19, 9);
    returnInTiles(document, rgb, size);
    EXPECT_FALSE(document.paintPending());
    // They stay out in a later return of the same canvas, painted again or not.
    repaint(0, 0);
    returnInTiles(document, rgb, size);
    EXPECT_FALSE(document.paintPending());
    // A fresh render of the sent view ends the exclusions.
    document.renderSentView(size);
    returnInTiles(document, rgb, size);
    EXPECT_TRUE(document.paintPending());
    EXPECT_EQ(document.canvasPixels()[(9 * 20 + 19) * 4 + 3], 255);
}

TEST(FaceProjectionTiles, MarginHoldsNeighboursOrRepeatsTheBorder) {
    // A 300 × 200 canvas is two tiles in one row: (0, 0)–(256, 200) and (256, 0)–(300, 200).
    const IntSize size{300, 200};
    std::vector<std::uint8_t> canvas(std::size_t(300) * 200 * 4);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* p = canvas.data() + (y * 300 + x) * 4;
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(x >> 8);
            p[2] = std::uint8_t(y);
            p[3] = 255;
        }
    }
    std::vector<TileRect> tiles;
    TileRect tile;
    firstTile(size, tile);
    do {
        tiles.push_back(tile);
    } while (nextTile(size, tile));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1], (TileRect{0, 256, 200, 300}));

    FaceProjection projection;
    const CanvasRecord record{canvas.data(), size, {1, 1}, {}};
    const auto& texels = projection.fillTileTexture(record, 256, 0, 300, 200);
    auto texel = [&](int column, int row) {
        const std::uint8_t* p = texels.data() + (row * 258 + column) * 4;
        return std::array<int, 3>{p[0] | (p[1] << 8), p[2], p[3]};
    };
    EXPECT_EQ(texel(0, 1), (std::array<int, 3>{255, 0, 255}));      // left neighbour tile
    EXPECT_EQ(texel(1, 1), (std::array<int, 3>{256, 0, 255}));      // the tile's first pixel
    EXPECT_EQ(texel(45, 1), (std::array<int, 3>{299, 0, 255}));     // right border repeated
    EXPECT_EQ(texel(44, 0), (std::array<int, 3>{299, 0, 255}));     // top border repeated
    EXPECT_EQ(texel(10, 201), (std::array<int, 3>{265, 199, 255})); // bottom border repeated
}

// The projection against a per-pixel reference, for views that put the canvas on one face,
// on a cap, and across face edges. The canvas spans 3 × 3 tiles and the paint crosses tile
// borders, so a seam between tiles would show.
TEST_F(PaintBack, ProjectionAgreesWithThePerPixelReference) {
    const struct {
        const char* name;
        float heading, pitch;
        CubeFace mustChange, mustStay;
    } views[] = {{"front", 0.0f, 0.0f, CubeFace::Front, CubeFace::Back},
                 {"left at heading pi/2", halfPi, 0.0f, CubeFace::Left, CubeFace::Right},
                 {"up at pitch pi/2", 0.0f, halfPi, CubeFace::Up, CubeFace::Down},
                 {"across Right, Up and Front", -0.7f, 0.55f, CubeFace::Right, CubeFace::Left}};
    const IntSize size{600, 520};
    const std::vector<PaintedRect> rects = {
        {100, 200, 400, 300}, {240, 20, 275, 500}, {500, 480, 600, 520}, {0, 0, 300, 120}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        PaintedSixImage document({256, 256}, {256, 256});
        fillFaces(document, 4);
        document.setHeading(view.heading);
        document.setPitch(view.pitch);
        document.setFieldOfView({1.75f, 1.6f});
        document.renderSentView(size);
        std::vector<std::uint8_t> rgb = returnedCanvas(document);
        paint(rgb, size, rects);
        returnInTiles(document, rgb, size);
        document.excludeCorners();
        ASSERT_TRUE(document.paintPending());

        std::vector<std::vector<std::uint8_t>> before;
        for (CubeFace f : allCubeFaces) {
            before.push_back(snapshotFace(document.face(f)));
        }
        const std::vector<std::uint8_t> canvas(document.canvasPixels(),
                                               document.canvasPixels() + 600 * 520 * 4);
        document.paintBack();
        EXPECT_FALSE(document.paintPending());
        EXPECT_FALSE(document.glSetupPending());

        const Agreement a = compareWithReference(document, canvas, before, 3);
        EXPECT_EQ(a.mismatches, 0) << "first at " << a.firstMismatch;
        EXPECT_GT(a.paintedCompared, 5000);
        EXPECT_GT(a.keptCompared, 5000);
        EXPECT_NE(snapshotFace(document.face(view.mustChange)), before[faceIndex(view.mustChange)]);
        EXPECT_EQ(snapshotFace(document.face(view.mustStay)), before[faceIndex(view.mustStay)]);
        EXPECT_TRUE(messages_.empty());
    }
}

TEST_F(PaintBack, OneColourCanvasReplacesWhatItCoversAndNothingElse) {
    PaintedSixImage document({128, 128}, {128, 128});
    fillFaces(document, 5);
    document.setHeading(halfPi);
    document.setFieldOfView({halfPi, halfPi});
    const IntSize size{128, 128};
    document.renderSentView(size);
    std::vector<std::uint8_t> rgb(std::size_t(128) * 128 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 10;
        rgb[i + 1] = 250;
        rgb[i + 2] = 90;
    }
    const auto front = snapshotFace(document.face(CubeFace::Front));
    returnInTiles(document, rgb, size);
    document.paintBack();
    // A 90° view at heading pi/2 is exactly the Left face.
    const FaceReader left(document.face(CubeFace::Left));
    for (int y = 2; y < 126; ++y) {
        for (int x = 2; x < 126; ++x) {
            const std::uint8_t* p = left.pixel(x, y);
            ASSERT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{90, 250, 10}))
                << x << "," << y;
        }
    }
    EXPECT_EQ(snapshotFace(document.face(CubeFace::Front)), front);
}

TEST(FaceProjectionTiles, BrighteningRaisesPaintedTexelsOnly) {
    // Painted 254 becomes 255, painted 255 stays, unpainted texels keep their colour.
    std::vector<std::uint8_t> texels = {254, 255, 0, 255, 17, 254, 255, 0};
    brightenPaintedTexels(texels);
    EXPECT_EQ(texels, (std::vector<std::uint8_t>{255, 255, 1, 255, 17, 254, 255, 0}));
    EXPECT_FALSE(brightnessCorrection()); // Mesa is not the generic renderer it was made for
}

// A paint-back is one step of the history, and the step holds only the tiles the paint
// changed: a small stroke on large faces costs a tile or two, not the faces.
TEST_F(PaintBack, AHistoryStepHoldsOnlyTheTilesThePaintChanged) {
    PaintedSixImage document({1024, 1024}, {1024, 1024});
    fillFaces(document, 9);
    document.setFieldOfView({0.3f, 0.3f});
    const IntSize size{64, 64};
    document.renderSentView(size);
    std::vector<std::uint8_t> rgb = returnedCanvas(document);
    paint(rgb, size, {{28, 28, 36, 36}});
    returnInTiles(document, rgb, size);
    const SixImage::Faces before = document.faces();
    document.paintBack();

    const FaceHistory::FaceSet now(document.faces().begin(), document.faces().end());
    std::uint64_t changed = 0;
    for (CubeFace f : allCubeFaces) {
        changed += document.face(f).bytesNotSharedWith(before[faceIndex(f)]);
    }
    const std::uint64_t tileBytes = document.face(CubeFace::Front).band(0).byteCount();
    ASSERT_TRUE(document.history().canUndo());
    EXPECT_EQ(document.history().undoName(), "Paint");
    EXPECT_GT(changed, 0u);
    EXPECT_LE(changed, 2 * tileBytes);
    EXPECT_EQ(document.history().memory(now), changed);

    // Undo gives back the very faces of before, Redo the painted ones.
    const SixImage::Faces painted = document.faces();
    ASSERT_TRUE(document.undo());
    EXPECT_FALSE(document.modified());
    for (CubeFace f : allCubeFaces) {
        EXPECT_TRUE(sameTiles(document.face(f), before[faceIndex(f)])) << int(f);
    }
    ASSERT_TRUE(document.redo());
    EXPECT_TRUE(document.modified());
    for (CubeFace f : allCubeFaces) {
        EXPECT_TRUE(sameTiles(document.face(f), painted[faceIndex(f)])) << int(f);
    }
    EXPECT_FALSE(document.redo());
}

// Paint on a canvas of float faces comes back as the light that shows as the paint, at the
// exposure the canvas was rendered through (also when the exposure is set anew before the
// paint-back); every float the paint did not reach, the sun's far above white among them,
// stays bit for bit, rows and tiles without paint stay shared, and Undo gives the light back.
TEST_F(PaintBack, FloatFacesTakePaintAsLightAndKeepEveryOtherFloat) {
    const struct {
        Exposure rendered;
        std::optional<Exposure> setBeforePaintBack;
    } cases[] = {{{0.0f, ToneCurve::clip}, std::nullopt},
                 {{-2.0f, ToneCurve::clip}, std::nullopt},
                 {{2.0f, ToneCurve::filmic}, Exposure{-5.0f, ToneCurve::clip}}};
    // Faces of 512 float pixels lie in four tiles of 128 rows.
    constexpr int size = 512;
    const PaintedRect rect{40, 30, 300, 90};
    const std::array<std::uint8_t, 3> paintRgb = {10, 200, 90};
    auto bits = [](const Light& l) {
        return std::array{std::bit_cast<std::uint32_t>(l[0]), std::bit_cast<std::uint32_t>(l[1]),
                          std::bit_cast<std::uint32_t>(l[2])};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stops " << c.rendered.stops);
        PaintedSixImage document({size, size}, {size, size}, PixelFormat::rgbFloat32);
        std::mt19937 random(31);
        std::uniform_real_distribution<float> stops(-9.0f, 7.0f);
        for (CubeFace f : allCubeFaces) {
            fillFace(document.face(f), f, [&](CubeFace, int x, int y) {
                // A sun far above white in the unpainted part of the canvas.
                if (x >= 350 && x < 380 && y >= 100 && y < 130) {
                    return Light{30000.0f, 28000.0f, 25000.0f};
                }
                return Light{std::exp2(stops(random)), std::exp2(stops(random)),
                             std::exp2(stops(random))};
            });
        }
        const SixImage::Faces before = document.faces();
        const TiledFace& left = before[faceIndex(CubeFace::Left)];
        // A 90° view at heading pi/2 is the Left face: canvas pixel (x, y) shows face pixel
        // (x, size - 1 - y).
        document.setHeading(halfPi);
        document.setFieldOfView({halfPi, halfPi});
        document.setCanvasExposure(c.rendered);
        document.renderSentView({size, size});
        for (int y = 0; y < size; y += 7) {
            for (int x = 0; x < size; x += 5) {
                const Light l = lightAt(left, x, size - 1 - y);
                const std::uint8_t* p = document.canvasPixels() + (y * size + x) * canvasBytes;
                ASSERT_EQ((std::array{p[0], p[1], p[2]}),
                          (std::array{shownByte(l[0], c.rendered), shownByte(l[1], c.rendered),
                                      shownByte(l[2], c.rendered)}))
                    << x << "," << y;
            }
        }
        std::vector<std::uint8_t> rgb = returnedCanvas(document);
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                std::copy(paintRgb.begin(), paintRgb.end(),
                          rgb.begin() + (std::ptrdiff_t(y) * size + x) * 3);
            }
        }
        returnInTiles(document, rgb, {size, size});
        if (c.setBeforePaintBack) {
            document.setCanvasExposure(*c.setBeforePaintBack);
            EXPECT_EQ(document.canvasExposure(), *c.setBeforePaintBack);
        }
        document.paintBack();

        const ShownToLinear linear(c.rendered);
        const Light painted{linear[paintRgb[0]], linear[paintRgb[1]], linear[paintRgb[2]]};
        const TiledFace& now = document.face(CubeFace::Left);
        int paintedPixels = 0, keptPixels = 0, wrong = 0;
        for (int row = 0; row < size; ++row) {
            for (int column = 0; column < size; ++column) {
                const int y = size - 1 - row; // the canvas row
                auto within = [&](int margin) {
                    return column >= rect.left + margin && column < rect.right - margin &&
                           y >= rect.top + margin && y < rect.bottom - margin;
                };
                if (within(2)) {
                    ++paintedPixels;
                    wrong += bits(lightAt(now, column, row)) == bits(painted) ? 0 : 1;
                } else if (!within(-2)) {
                    ++keptPixels;
                    wrong +=
                        bits(lightAt(now, column, row)) == bits(lightAt(left, column, row)) ? 0 : 1;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(paintedPixels, 10000);
        EXPECT_GT(keptPixels, 200000);
        EXPECT_EQ(lightAt(now, 360, 110)[0], 30000.0f);
        // The paint lies in canvas rows 30 to 89, face rows 422 to 481: the fourth tile.
        for (int band = 0; band < 3; ++band) {
            EXPECT_TRUE(now.sharesBand(left, band)) << band;
        }
        EXPECT_FALSE(now.sharesBand(left, 3));
        for (CubeFace f : allCubeFaces) {
            if (f != CubeFace::Left) {
                EXPECT_TRUE(sameTiles(document.face(f), before[faceIndex(f)])) << int(f);
            }
        }
        ASSERT_TRUE(document.undo());
        EXPECT_TRUE(sameTiles(document.face(CubeFace::Left), left));
        EXPECT_EQ(lightAt(document.face(CubeFace::Left), 200, 450), lightAt(left, 200, 450));
        EXPECT_TRUE(messages_.empty());
    }
}
