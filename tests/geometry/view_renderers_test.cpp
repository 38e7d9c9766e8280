#include "base/angles.h"
#include "base/quaternion.h"
#include "geometry/face_pixel_lookup.h"
#include "geometry/sent_view_renderer.h"
#include "geometry/window_view_renderer.h"
#include "light_faces.h"
#include "raw_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const FieldOfView square90{halfPi, halfPi};

// What a level becomes after the trip through linear light and back: the darkest levels
// collapse, everything from 10 up comes back unchanged.
std::uint8_t linearRoundTrip(std::uint8_t level) {
    if (level >= 1 && level <= 4) {
        return 0;
    }
    if (level == 5 || level == 7 || level == 9) {
        return std::uint8_t(level + 1);
    }
    return level;
}

std::vector<std::uint8_t> renderCanvas(const RawCube& cube, float heading, float pitch,
                                       FieldOfView fov, IntSize canvas, int bytesPerPixel = 4,
                                       unsigned threads = 1) {
    std::vector<std::uint8_t> pixels(std::size_t(canvas.width) * canvas.height * bytesPerPixel);
    EXPECT_TRUE(renderSentViewRegion(cube.images(), heading, pitch, fov, {0, 0}, canvas, canvas,
                                     bytesPerPixel, pixels.data(), threads));
    return pixels;
}

// Light from far below to far above white, each channel on its own, so that a sample of the
// wrong pixel shows at any exposure.
LightCube randomLight(const RawCube& shape, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> stops(-9.0f, 7.0f);
    return LightCube(shape, [&](CubeFace, int, int) {
        return Light{std::exp2(stops(random)), std::exp2(stops(random)), std::exp2(stops(random))};
    });
}

// The bytes a pixel of light shows as: blue, green, red.
Pixel shown(const Light& light, const Exposure& exposure) {
    return {shownByte(light[2], exposure), shownByte(light[1], exposure),
            shownByte(light[0], exposure)};
}

const Exposure exposures[] = {{-2.0f, ToneCurve::clip},
                              {0.0f, ToneCurve::clip},
                              {2.0f, ToneCurve::clip},
                              {0.0f, ToneCurve::filmic},
                              {2.0f, ToneCurve::filmic}};

} // namespace

// A 90° × 90° canvas as large as a face shows that face: canvas pixel (x, y), counted from
// the top, is face pixel (x, size − 1 − y) with red and blue exchanged.
TEST(SentView, SquareViewOfFaceSizeReproducesEachFace) {
    constexpr int size = 64;
    RawCube cube(size);
    fillRandom(cube, 1234);
    const struct {
        CubeFace face;
        float heading, pitch;
    } cases[] = {
        {CubeFace::Front, 0, 0}, {CubeFace::Left, halfPi, 0}, {CubeFace::Right, -halfPi, 0},
        {CubeFace::Back, pi, 0}, {CubeFace::Up, 0, halfPi},   {CubeFace::Down, 0, -halfPi},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> canvas =
            renderCanvas(cube, c.heading, c.pitch, square90, {size, size});
        const RawImage& face = cube.face(c.face);
        int wrong = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* got = &canvas[(std::size_t(y) * size + x) * 4];
                const Pixel f = pixelAt(face, x, size - 1 - y);
                const bool same = got[0] == linearRoundTrip(f[2]) &&
                                  got[1] == linearRoundTrip(f[1]) &&
                                  got[2] == linearRoundTrip(f[0]) && got[3] == 255;
                wrong += same ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "face " << int(c.face);
    }
}

TEST(SentView, ThreeBytesPerPixelWritesOnlyThreeBytes) {
    RawCube cube(32);
    fillRandom(cube, 99);
    const IntSize canvas{24, 18};
    const IntSize region{10, 7};
    const IntPoint origin{5, 6};
    std::vector<std::uint8_t> rgba(std::size_t(region.width) * region.height * 4, 0);
    ASSERT_TRUE(renderSentViewRegion(cube.images(), 0.3f, 0.2f, square90, origin, region, canvas, 4,
                                     rgba.data()));
    // One byte of slack after the region shows whether anything writes past it.
    std::vector<std::uint8_t> rgb(std::size_t(region.width) * region.height * 3 + 1, 0xAB);
    ASSERT_TRUE(renderSentViewRegion(cube.images(), 0.3f, 0.2f, square90, origin, region, canvas, 3,
                                     rgb.data()));
    for (int i = 0; i < region.width * region.height; ++i) {
        EXPECT_EQ(rgba[4 * i + 3], 255) << i;
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(rgb[3 * i + b], rgba[4 * i + b]) << i;
        }
    }
    EXPECT_EQ(rgb.back(), 0xAB);
}

// Regions of the tile walk put together give the whole canvas, with the origin counted from
// the top of the canvas.
TEST(SentView, RegionsComposeTheWholeCanvas) {
    constexpr int size = 64;
    RawCube cube(size);
    fillRandom(cube, 7);
    const IntSize canvas{size, size};
    const std::vector<std::uint8_t> whole = renderCanvas(cube, 0, 0, square90, canvas);
    const IntSize tile{20, 24};
    for (int y0 = 0; y0 < canvas.height; y0 += tile.height) {
        for (int x0 = 0; x0 < canvas.width; x0 += tile.width) {
            const IntSize region{std::min(tile.width, canvas.width - x0),
                                 std::min(tile.height, canvas.height - y0)};
            std::vector<std::uint8_t> part(std::size_t(region.width) * region.height * 4);
            ASSERT_TRUE(renderSentViewRegion(cube.images(), 0, 0, square90, {x0, y0}, region,
                                             canvas, 4, part.data()));
            for (int j = 0; j < region.height; ++j) {
                for (int k = 0; k < region.width * 4; ++k) {
                    ASSERT_EQ(part[std::size_t(j) * region.width * 4 + k],
                              whole[(std::size_t(y0 + j) * canvas.width + x0) * 4 + k])
                        << x0 << "," << y0 << " row " << j << " byte " << k;
                }
            }
        }
    }
}

// Bands of rows on several threads give the one-thread canvas byte for byte, whatever the
// number of bands and however the last one is cut.
TEST(SentView, ThreadsGiveTheOneThreadCanvas) {
    RawCube cube(96);
    fillRandom(cube, 11);
    const struct {
        IntSize canvas;
        float heading, pitch;
        int bytesPerPixel;
    } cases[] = {{{1, 1}, 0.0f, 0.0f, 4},
                 {{37, 15}, 0.4f, 0.2f, 3},
                 {{200, 123}, 2.3f, 0.9f, 4},
                 {{160, 300}, -1.0f, -1.4f, 3}};
    for (const auto& c : cases) {
        const FieldOfView fov{1.4f, 1.4f * float(c.canvas.height) / float(c.canvas.width)};
        const auto one = renderCanvas(cube, c.heading, c.pitch, fov, c.canvas, c.bytesPerPixel, 1);
        for (unsigned threads : {2u, 7u, 0u}) {
            EXPECT_EQ(
                renderCanvas(cube, c.heading, c.pitch, fov, c.canvas, c.bytesPerPixel, threads),
                one)
                << c.canvas.width << "x" << c.canvas.height << " on " << threads << " threads";
        }
    }
}

TEST(SentView, RefusesBadArguments) {
    RawCube cube(8);
    std::vector<std::uint8_t> pixels(64, 0xAB);
    const FaceImages faces = cube.images();
    FaceImages missing = cube.images();
    missing[faceIndex(CubeFace::Back)] = FaceReader();
    EXPECT_FALSE(
        renderSentViewRegion(faces, 0, 0, square90, {0, 0}, {2, 2}, {2, 2}, 2, pixels.data()));
    EXPECT_FALSE(
        renderSentViewRegion(faces, 0, 0, square90, {0, 0}, {2, 2}, {0, 2}, 4, pixels.data()));
    EXPECT_FALSE(
        renderSentViewRegion(missing, 0, 0, square90, {0, 0}, {2, 2}, {2, 2}, 4, pixels.data()));
    EXPECT_TRUE(
        renderSentViewRegion(faces, 0, 0, square90, {0, 0}, {0, 2}, {2, 2}, 4, pixels.data()));
    EXPECT_EQ(pixels, std::vector<std::uint8_t>(64, 0xAB));
}

TEST(WindowView, OnePixelLooksAlongTheViewDirection) {
    RawCube cube(64);
    cube.fill(positionColour);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> heading(-pi, pi), pitch(-halfPi, halfPi);
    const FaceSizes sizes = faceSizesOf(cube.images());
    for (int i = 0; i < 200; ++i) {
        const float h = heading(random), v = pitch(random);
        RawImage target({1, 1});
        ASSERT_TRUE(renderWindowView(cube.images(), h, v, {1.2f, 0.9f}, target));
        const FacePixel ahead = lookupFacePixel(rotate(viewRotation(h, v), {0, 0, -1}), sizes);
        EXPECT_EQ(positionOf(pixelAt(target, 0, 0)),
                  (Position{ahead.face, ahead.column, ahead.row}))
            << h << " " << v;
    }
}

// The incremental tracer reads the pixel a lookup in every pixel's centre direction reads,
// but for samples within a pixel of a cell border (float steps) or of a face edge (where the
// tracer keeps reading the face it is on).
TEST(WindowView, AgreesWithALookupForEveryPixel) {
    constexpr int size = 64;
    RawCube cube(size);
    cube.fill(positionColour);
    const FaceSizes sizes = faceSizesOf(cube.images());
    std::mt19937 random(5);
    std::uniform_real_distribution<float> heading(-pi, pi), pitch(-halfPi, halfPi);
    std::uniform_real_distribution<float> angle(0.3f, 2.6f);
    const IntSize target{96, 64};
    auto onEdge = [](const Position& p) {
        return p.column == 0 || p.row == 0 || p.column == size - 1 || p.row == size - 1;
    };
    int exact = 0, total = 0;
    for (int i = 0; i < 20; ++i) {
        const float h = heading(random), v = pitch(random);
        const FieldOfView fov{angle(random), angle(random)};
        RawImage image(target);
        ASSERT_TRUE(renderWindowView(cube.images(), h, v, fov, image));
        const Quaternion q = viewRotation(h, v);
        const float tx = std::tan(fov.horizontal / 2), ty = std::tan(fov.vertical / 2);
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                const Vec3 camera{((x + 0.5f) / target.width - 0.5f) * tx,
                                  ((y + 0.5f) / target.height - 0.5f) * ty, -0.5f};
                const FacePixel want = lookupFacePixel(rotate(q, camera), sizes);
                const Position expected{want.face, want.column, want.row};
                const Position got = positionOf(pixelAt(image, x, y));
                ++total;
                if (got == expected) {
                    ++exact;
                    continue;
                }
                const bool neighbour = got.face == expected.face &&
                                       std::abs(got.column - expected.column) <= 1 &&
                                       std::abs(got.row - expected.row) <= 1;
                const bool acrossSeam =
                    got.face != expected.face && onEdge(got) && onEdge(expected);
                ASSERT_TRUE(neighbour || acrossSeam) << "view " << i << " pixel " << x << "," << y;
            }
        }
    }
    EXPECT_GT(exact, total * 98 / 100);
}

// On a cube whose colour varies smoothly with the direction, the supersampled canvas and the
// window picture of the same view differ only by the averaging (and flip rows and the byte
// order).
TEST(WindowView, MatchesTheSentViewOnASmoothCube) {
    RawCube cube(128);
    fillSmooth(cube);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> heading(-pi, pi), pitch(-halfPi, halfPi);
    const IntSize size{48, 32};
    const FieldOfView fov{halfPi, float(2 * std::atan(std::tan(halfPi / 2) * 32.0 / 48.0))};
    for (int i = 0; i < 20; ++i) {
        const float h = heading(random), v = pitch(random);
        RawImage window(size);
        ASSERT_TRUE(renderWindowView(cube.images(), h, v, fov, window));
        const std::vector<std::uint8_t> canvas = renderCanvas(cube, h, v, fov, size);
        int worst = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const Pixel w = pixelAt(window, x, size.height - 1 - y);
                const std::uint8_t* c = &canvas[(std::size_t(y) * size.width + x) * 4];
                for (int b = 0; b < 3; ++b) {
                    worst = std::max(worst, std::abs(int(w[b]) - int(c[2 - b])));
                }
            }
        }
        EXPECT_LE(worst, 8) << "view " << i << " heading " << h << " pitch " << v;
    }
}

TEST(WindowView, RefusesMissingFacesAndLeavesTheTarget) {
    RawCube cube(8);
    FaceImages faces = cube.images();
    faces[faceIndex(CubeFace::Up)] = FaceReader();
    RawImage target({3, 2});
    EXPECT_FALSE(renderWindowView(faces, 0, 0, square90, target));
    for (std::size_t i = 0; i < target.byteCount(); ++i) {
        EXPECT_EQ(target.pixels[i], 0);
    }
}

// Float faces show through the exposure the pixel the 8-bit tracer samples, with every kernel;
// 8-bit faces ignore the exposure.
TEST(WindowView, FloatFacesShowTheSampledPixelThroughTheExposure) {
    constexpr int size = 64;
    RawCube cube(size);
    cube.fill(positionColour);
    const LightCube light = randomLight(cube, 3);
    const FaceImages positions = cube.images(), faces = light.images();
    std::mt19937 random(8);
    std::uniform_real_distribution<float> heading(-pi, pi), pitch(-halfPi, halfPi);
    std::uniform_real_distribution<float> angle(0.3f, 2.6f);
    const IntSize target{61, 40};
    for (int i = 0; i < 6; ++i) {
        const float h = heading(random), v = pitch(random);
        const FieldOfView fov{angle(random), angle(random)};
        RawImage where(target);
        ASSERT_TRUE(renderWindowView(positions, h, v, fov, where));
        for (const Exposure& exposure : exposures) {
            RawImage bytes(target);
            ASSERT_TRUE(renderWindowView(positions, h, v, fov, bytes, exposure));
            ASSERT_EQ(std::vector(bytes.pixels, bytes.pixels + bytes.byteCount()),
                      std::vector(where.pixels, where.pixels + where.byteCount()));
            for (VectorKernel kernel :
                 {VectorKernel::plain, VectorKernel::sse2, VectorKernel::avx2}) {
                RawImage image(target);
                ASSERT_TRUE(renderWindowView(faces, h, v, fov, image, exposure, kernel));
                int wrong = 0;
                for (int y = 0; y < target.height; ++y) {
                    for (int x = 0; x < target.width; ++x) {
                        const Position p = positionOf(pixelAt(where, x, y));
                        const Light l = lightAt(light.faces[faceIndex(p.face)], p.column, p.row);
                        wrong += pixelAt(image, x, y) == shown(l, exposure) ? 0 : 1;
                    }
                }
                EXPECT_EQ(wrong, 0) << "view " << i << " stops " << exposure.stops << " curve "
                                    << int(exposure.curve) << " kernel " << int(kernel);
            }
        }
    }
}

// Constant light shows on every canvas pixel as its bytes at the exposure, however the
// canvas is cut, on any number of threads, with 3 or 4 bytes a pixel.
TEST(SentView, ConstantFloatLightShowsAsItsBytes) {
    RawCube shape(48);
    const struct {
        Light light;
        Exposure exposure;
        int bytesPerPixel;
        unsigned threads;
    } cases[] = {{{0.18f, 0.5f, 1.0f}, {0.0f, ToneCurve::clip}, 4, 1},
                 {{0.18f, 0.5f, 1.0f}, {-2.0f, ToneCurve::clip}, 3, 0},
                 {{30000.0f, 0.01f, 3.5f}, {2.0f, ToneCurve::clip}, 4, 0},
                 {{30000.0f, 0.01f, 3.5f}, {-3.0f, ToneCurve::filmic}, 3, 1},
                 {{0.0f, 0.0004f, 12.0f}, {0.0f, ToneCurve::filmic}, 4, 7}};
    const IntSize canvas{83, 57};
    for (const auto& c : cases) {
        const LightCube light(shape, [&](CubeFace, int, int) { return c.light; });
        const Pixel bgr = shown(c.light, c.exposure);
        std::vector<std::uint8_t> expected;
        for (int i = 0; i < canvas.width * canvas.height; ++i) {
            expected.insert(expected.end(), {bgr[2], bgr[1], bgr[0]});
            if (c.bytesPerPixel == 4) {
                expected.push_back(255);
            }
        }
        for (const auto& [h, v] : {std::pair{0.0f, 0.0f}, {2.1f, 0.7f}, {-0.8f, -1.5f}}) {
            std::vector<std::uint8_t> pixels(expected.size(), 0xAB);
            ASSERT_TRUE(renderSentViewRegion(light.images(), h, v, {1.7f, 1.3f}, {0, 0}, canvas,
                                             canvas, c.bytesPerPixel, pixels.data(), c.threads,
                                             c.exposure));
            EXPECT_EQ(pixels, expected) << "light " << c.light[0] << " stops " << c.exposure.stops
                                        << " view " << h << "," << v;
        }
    }
}

// A canvas half as large as a face at 90° takes each canvas pixel's four samples in the
// centres of 2 × 2 face pixels: it shows their mean light, not a mean of shown bytes.
TEST(SentView, FloatSamplesAreAveragedOnTheLight) {
    constexpr int size = 64, half = size / 2;
    RawCube shape(size);
    const LightCube light = randomLight(shape, 21);
    const TiledFace& front = light.faces[faceIndex(CubeFace::Front)];
    for (const Exposure& exposure : exposures) {
        std::vector<std::uint8_t> canvas(std::size_t(half) * half * 4);
        ASSERT_TRUE(renderSentViewRegion(light.images(), 0, 0, square90, {0, 0}, {half, half},
                                         {half, half}, 4, canvas.data(), 1, exposure));
        int wrong = 0;
        for (int y = 0; y < half; ++y) {
            // Canvas rows count from the top, face rows from the bottom.
            const int low = size - 2 - 2 * y, high = low + 1;
            for (int x = 0; x < half; ++x) {
                Light mean{};
                for (std::size_t k = 0; k < 3; ++k) {
                    mean[k] =
                        ((lightAt(front, 2 * x, low)[k] + lightAt(front, 2 * x + 1, low)[k]) +
                         (lightAt(front, 2 * x, high)[k] + lightAt(front, 2 * x + 1, high)[k])) *
                        0.25f;
                }
                const Pixel bgr = shown(mean, exposure);
                const std::uint8_t* got = &canvas[(std::size_t(y) * half + x) * 4];
                wrong += got[0] == bgr[2] && got[1] == bgr[1] && got[2] == bgr[0] ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "stops " << exposure.stops << " curve " << int(exposure.curve);
    }
}
