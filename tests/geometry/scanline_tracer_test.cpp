#include "geometry/scanline_tracer.h"
#include "kernel_skip.h"
#include "light_faces.h"
#include "raw_cube.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr int faceSize = 16;

std::vector<Position> trace(const RawCube& cube, Vec3 start, Vec3 step, int count) {
    std::vector<std::uint8_t> row(std::size_t(3 * count));
    EXPECT_TRUE(traceScanline(cube.images(), start, step, count, 3, row.data()));
    std::vector<Position> positions;
    for (int k = 0; k < count; ++k) {
        positions.push_back(positionOf({row[3 * k], row[3 * k + 1], row[3 * k + 2]}));
    }
    return positions;
}

// The cell a face coordinate falls in by truncation toward zero, as the tracer steps.
int truncatedCell(double c) {
    return int((c + 1.0) * faceSize / 2.0);
}

} // namespace

// Samples along +x on the plane z = −0.5 stay on Front until the truncated column reaches
// the face width (x ≥ 0.5), then continue on Right.
TEST(TraceScanline, CrossesFromFrontIntoRightWhereTheColumnReachesTheWidth) {
    RawCube cube(faceSize);
    cube.fill(positionColour);
    const float y = 0.05f;
    const std::vector<Position> got = trace(cube, {0.3f, y, -0.5f}, {0.0173f, 0, 0}, 30);
    int firstOnRight = -1;
    for (int k = 0; k < 30; ++k) {
        const double x = 0.3 + 0.0173 * k;
        const Position expected =
            x < 0.5 ? Position{CubeFace::Front, truncatedCell(2 * x), truncatedCell(2 * y)}
                    : Position{CubeFace::Right, truncatedCell(-0.5 / x), truncatedCell(y / x)};
        EXPECT_EQ(got[k], expected) << "sample " << k;
        if (firstOnRight < 0 && got[k].face == CubeFace::Right) {
            firstOnRight = k;
        }
    }
    EXPECT_EQ(firstOnRight, 12);
}

// Going the other way, samples up to one pixel beyond Front's column-0 edge still read
// column 0 of Front (truncation toward zero); the next one lands on Left.
TEST(TraceScanline, ReadsColumnZeroUpToOnePixelBeyondTheEdge) {
    RawCube cube(faceSize);
    cube.fill(positionColour);
    const float y = 0.05f;
    const std::vector<Position> got = trace(cube, {-0.405f, y, -0.5f}, {-0.015f, 0, 0}, 20);
    const double onePixel = 0.5 * 2.0 / faceSize;
    for (int k = 0; k < 20; ++k) {
        const double x = -0.405 - 0.015 * k;
        const Position expected =
            x > -0.5 - onePixel
                ? Position{CubeFace::Front, truncatedCell(2 * x), truncatedCell(2 * y)}
                : Position{CubeFace::Left, truncatedCell(-0.5 / x), truncatedCell(-y / x)};
        EXPECT_EQ(got[k], expected) << "sample " << k;
    }
    EXPECT_EQ(got[9].face, CubeFace::Front); // x = −0.54, beyond the edge at −0.5
    EXPECT_EQ(got[9].column, 0);
}

// Faces whose byte offsets do not fit 16-bit arithmetic (a stride over 32767 bytes, rows
// beyond 32767) are read at the right cells too. Samples lie at cell centres, 97 cells apart.
TEST(TraceScanline, ReadsFacesTooLargeForSixteenBitOffsets) {
    const struct {
        const char* what;
        IntSize size;
        bool alongRows;
    } cases[] = {{"wide", {11000, 3}, true}, {"tall", {3, 40000}, false}};
    for (const auto& c : cases) {
        RawCube cube(1);
        for (auto& face : cube.faces) {
            face = std::make_unique<RawImage>(c.size);
        }
        // Blue and green hold the column (wide) or the row (tall).
        cube.fill([&](CubeFace, int x, int y) {
            const int cell = c.alongRows ? x : y;
            return Pixel{std::uint8_t(cell & 255), std::uint8_t(cell >> 8), 0};
        });
        const int cells = c.alongRows ? c.size.width : c.size.height;
        // On Front at depth 0.5 a face coordinate f is the camera-plane offset f / 2.
        const float first = float(((100.5 * 2 / cells) - 1) / 2);
        const float spacing = float(97.0 / cells);
        const Vec3 start = c.alongRows ? Vec3{first, 0, -0.5f} : Vec3{0, first, -0.5f};
        const Vec3 step = c.alongRows ? Vec3{spacing, 0, 0} : Vec3{0, spacing, 0};
        std::vector<std::uint8_t> row(3 * 100);
        ASSERT_TRUE(traceScanline(cube.images(), start, step, 100, 3, row.data()));
        for (int k = 0; k < 100; ++k) {
            ASSERT_EQ(row[3 * k] | (row[3 * k + 1] << 8), 100 + 97 * k) << c.what << " " << k;
        }
    }
}

TEST(TraceScanline, HonoursTheDestinationStepAndCount) {
    RawCube cube(faceSize);
    cube.fill(positionColour);
    std::vector<std::uint8_t> row(40, 0xAB);
    ASSERT_TRUE(traceScanline(cube.images(), {0, 0, -1}, {0.01f, 0, 0}, 4, 7, row.data()));
    for (std::size_t i = 0; i < row.size(); ++i) {
        const bool written = i < 28 && i % 7 < 3;
        if (!written) {
            EXPECT_EQ(row[i], 0xAB) << i;
        }
    }
    EXPECT_EQ(positionOf({row[0], row[1], row[2]}), (Position{CubeFace::Front, 8, 8}));

    std::vector<std::uint8_t> untouched(6, 0xAB);
    EXPECT_TRUE(traceScanline(cube.images(), {0, 0, -1}, {0.01f, 0, 0}, 0, 3, untouched.data()));
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(6, 0xAB));
}

TEST(TraceScanline, RefusesAMissingOrEmptyFace) {
    RawCube cube(faceSize);
    const TiledFace empty({0, 0}, PixelFormat::bgr8, {});
    const TiledFace wide({4, 4}, PixelFormat::rgbFloat32, {});
    std::vector<std::uint8_t> row(6, 0xAB);
    for (const TiledFace* replacement : {&empty, &wide}) {
        FaceImages faces = cube.images();
        faces[faceIndex(CubeFace::Down)] = FaceReader(*replacement);
        EXPECT_FALSE(traceScanline(faces, {0, 0, -1}, {0.01f, 0, 0}, 2, 3, row.data()));
        EXPECT_EQ(row, std::vector<std::uint8_t>(6, 0xAB));
    }
}

// Faces whose rows hold more than 32767 bytes (as a 16384-pixel face's) go through the
// eight-sample kernel's 32-bit products: the same bytes as the plain tracer.
TEST(TraceScanline, FacesOfWideRowsGiveThePlainTracersBytes) {
    SKIP_WITHOUT_KERNEL(VectorKernel::avx2);
    RawCube cube(1);
    for (auto& face : cube.faces) {
        face = std::make_unique<RawImage>(IntSize{11000, 600});
    }
    cube.fill([](CubeFace face, int x, int y) {
        return Pixel{std::uint8_t(x * 7 + y), std::uint8_t(y * 13 + x / 5),
                     std::uint8_t(int(faceIndex(face)) * 40 + x + y)};
    });
    const FaceImages faces = cube.images();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int rowIndex = 0; rowIndex < 200; ++rowIndex) {
        const Vec3 start{unit(random), unit(random), unit(random)};
        const Vec3 step{unit(random) * 0.002f, unit(random) * 0.002f, unit(random) * 0.002f};
        std::vector<std::uint8_t> plain(3 * 1500, 0x5A), eight(3 * 1500, 0x5A);
        ASSERT_TRUE(traceScanline(faces, start, step, 1500, 3, plain.data(), VectorKernel::plain));
        ASSERT_TRUE(traceScanline(faces, start, step, 1500, 3, eight.data(), VectorKernel::avx2));
        ASSERT_EQ(eight, plain) << "row " << rowIndex;
    }
}

// Every vector kernel gives the plain tracer's bytes: rows in random directions across faces
// of several sizes (among them widths whose rows have no padding, so that the last texel of a
// face ends at its last byte), written packed and with a wider destination step.
TEST(TraceScanline, EveryKernelGivesThePlainTracersBytes) {
    SKIP_WITHOUT_KERNEL(VectorKernel::avx2);
    const struct {
        int faceSize;
        int count;
        std::ptrdiff_t step;
    } cases[] = {{16, 37, 3},    {64, 301, 3},    {100, 640, 3},
                 {128, 1000, 4}, {1024, 1920, 3}, {2048, 1920, 4}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const auto& c : cases) {
        RawCube cube(c.faceSize);
        cube.fill([](CubeFace face, int x, int y) {
            return Pixel{std::uint8_t(x * 7 + y), std::uint8_t(y * 13 + x),
                         std::uint8_t(int(faceIndex(face)) * 40 + x + y)};
        });
        // Faces of 1024 and 2048 lie in several tiles, which the groups cross.
        const FaceImages faces = cube.images();
        for (int rowIndex = 0; rowIndex < 200; ++rowIndex) {
            const Vec3 start{unit(random), unit(random), unit(random)};
            const float spread = 2.5f / float(c.count);
            const Vec3 step{unit(random) * spread, unit(random) * spread, unit(random) * spread};
            const std::size_t bytes = std::size_t(c.step) * std::size_t(c.count);
            std::vector<std::uint8_t> plain(bytes, 0x5A), four(bytes, 0x5A), eight(bytes, 0x5A);
            ASSERT_TRUE(traceScanline(faces, start, step, c.count, c.step, plain.data(),
                                      VectorKernel::plain));
            ASSERT_TRUE(traceScanline(faces, start, step, c.count, c.step, four.data(),
                                      VectorKernel::sse2));
            ASSERT_TRUE(traceScanline(faces, start, step, c.count, c.step, eight.data(),
                                      VectorKernel::avx2));
            ASSERT_EQ(four, plain) << c.faceSize << " row " << rowIndex;
            ASSERT_EQ(eight, plain) << c.faceSize << " row " << rowIndex;
        }
    }
}

// Float faces are walked as 8-bit ones: with every kernel, each float sample is the light of
// the pixel the plain 8-bit tracer reads. Faces of 1024 lie in several tiles; rows of 3000
// float pixels pass 32767 bytes.
TEST(TraceLightScanline, SamplesThePixelsOfTheEightBitTracer) {
    const struct {
        IntSize face;
        int count;
    } cases[] = {{{16, 16}, 37}, {{100, 100}, 640}, {{1024, 1024}, 1920}, {{3000, 40}, 900}};
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const auto& c : cases) {
        RawCube cube(1);
        for (auto& face : cube.faces) {
            face = std::make_unique<RawImage>(c.face);
        }
        cube.fill([](CubeFace face, int x, int y) {
            return Pixel{std::uint8_t(x * 7 + y), std::uint8_t(y * 13 + x / 3),
                         std::uint8_t(int(faceIndex(face)) * 40 + x + y)};
        });
        const FaceImages bytes = cube.images();
        const LightCube light = levelsAsLight(cube);
        const FaceImages faces = light.images();
        for (int rowIndex = 0; rowIndex < 100; ++rowIndex) {
            const Vec3 start{unit(random), unit(random), unit(random)};
            const float spread = 2.5f / float(c.count);
            const Vec3 step{unit(random) * spread, unit(random) * spread, unit(random) * spread};
            std::vector<std::uint8_t> plain(3 * std::size_t(c.count));
            ASSERT_TRUE(
                traceScanline(bytes, start, step, c.count, 3, plain.data(), VectorKernel::plain));
            for (VectorKernel kernel :
                 {VectorKernel::plain, VectorKernel::sse2, VectorKernel::avx2}) {
                std::vector<float> samples(3 * std::size_t(c.count), -1.0f);
                ASSERT_TRUE(
                    traceLightScanline(faces, start, step, c.count, samples.data(), kernel));
                std::vector<std::uint8_t> levels;
                for (std::size_t k = 0; k < samples.size(); k += 3) {
                    for (std::size_t b = 0; b < 3; ++b) {
                        levels.push_back(std::uint8_t(samples[k + 2 - b]));
                    }
                }
                ASSERT_EQ(levels, plain)
                    << c.face.width << " row " << rowIndex << " kernel " << int(kernel);
            }
        }
    }
}

// Each tracer takes only faces of its own format.
TEST(TraceLightScanline, TakesOnlyFloatFacesAndTheEightBitTracerOnlyBytes) {
    RawCube cube(8);
    const LightCube light = levelsAsLight(cube);
    std::vector<std::uint8_t> row(6, 0xAB);
    std::vector<float> samples(6, -1.0f);
    EXPECT_FALSE(traceScanline(light.images(), {0, 0, -1}, {0.01f, 0, 0}, 2, 3, row.data()));
    EXPECT_FALSE(traceLightScanline(cube.images(), {0, 0, -1}, {0.01f, 0, 0}, 2, samples.data()));
    FaceImages mixed = light.images();
    const RawCube& eightBit = cube;
    mixed[faceIndex(CubeFace::Back)] = FaceReader(eightBit.kept.back()[faceIndex(CubeFace::Back)]);
    EXPECT_FALSE(traceLightScanline(mixed, {0, 0, -1}, {0.01f, 0, 0}, 2, samples.data()));
    EXPECT_EQ(row, std::vector<std::uint8_t>(6, 0xAB));
    EXPECT_EQ(samples, std::vector<float>(6, -1.0f));
}
