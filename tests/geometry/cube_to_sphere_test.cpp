#include "base/angles.h"
#include "flat_pictures.h"
#include "geometry/face_pixel_lookup.h"
#include "geometry/linear_average.h"
#include "geometry/sphere_conversion.h"
#include "kernel_skip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

const Pixel faceColours[cubeFaceCount] = {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},
                                          {200, 200, 40}, {200, 40, 200}, {40, 200, 200}};

RawCube sixColourCube(int size) {
    RawCube cube(size);
    cube.fill([](CubeFace face, int, int) { return faceColours[faceIndex(face)]; });
    return cube;
}

// The picture by the definition: four directions a pixel, each placed by lookupFacePixel.
void referenceSphere(const RawCube& cube, RawImage& picture, double lower, double upper) {
    const IntSize size = picture.size();
    const FaceImages faces = cube.images();
    const FaceSizes sizes = faceSizesOf(faces);
    const int w = size.width, h = size.height;
    auto sample = [&](double longitude, double latitude) {
        const Vec3 d{float(std::sin(longitude) * std::cos(latitude)), float(std::sin(latitude)),
                     float(-std::cos(latitude) * std::cos(longitude))};
        const FacePixel p = lookupFacePixel(d, sizes);
        return faces[faceIndex(p.face)].pixel(p.column, p.row);
    };
    for (int i = 0; i < h; ++i) {
        const double a = (i + 0.25) * (upper - lower) / h + lower;
        const double b = (i + 0.75) * (upper - lower) / h + lower;
        for (int j = 0; j < w; ++j) {
            const double la = ((j + 0.25) / w - 0.5) * double(twoPi);
            const double lb = ((j + 0.75) / w - 0.5) * double(twoPi);
            averageFourLinear(sample(la, a), sample(lb, a), sample(la, b), sample(lb, b),
                              picture.pixel(j, i));
        }
    }
}

int differingPixels(const BGRImage& a, const BGRImage& b) {
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            count += std::memcmp(a.pixel(x, y), b.pixel(x, y), 3) != 0 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(CubeToSphere, SixColoursLandWhereTheyMust) {
    const RawCube cube = sixColourCube(64);
    RawImage picture({512, 256});
    ASSERT_TRUE(cubeToSphere(cube.images(), picture, -halfPi, halfPi));
    const Pixel back = faceColours[faceIndex(CubeFace::Back)];
    const struct {
        int column;
        Pixel colour;
    } middleRow[] = {
        {0, back},
        {60, back},
        {68, faceColours[faceIndex(CubeFace::Left)]},
        {128, faceColours[faceIndex(CubeFace::Left)]},
        {188, faceColours[faceIndex(CubeFace::Left)]},
        {196, faceColours[faceIndex(CubeFace::Front)]},
        {256, faceColours[faceIndex(CubeFace::Front)]},
        {316, faceColours[faceIndex(CubeFace::Front)]},
        {324, faceColours[faceIndex(CubeFace::Right)]},
        {384, faceColours[faceIndex(CubeFace::Right)]},
        {452, back},
        {511, back},
    };
    for (const auto& c : middleRow) {
        EXPECT_EQ(pixelAt(picture, c.column, 128), c.colour) << c.column;
        EXPECT_EQ(pixelAt(picture, c.column, 127), c.colour) << c.column;
    }
    for (int x = 0; x < 512; ++x) {
        ASSERT_EQ(pixelAt(picture, x, 0), faceColours[faceIndex(CubeFace::Down)]) << x;
        ASSERT_EQ(pixelAt(picture, x, 255), faceColours[faceIndex(CubeFace::Up)]) << x;
    }
}

TEST(CubeToSphere, AgreesWithTheFaceLookupButForRoundingAtPixelBorders) {
    RawCube cube(96);
    fillRandom(cube, 11);
    const struct {
        IntSize size;
        double lower, upper;
    } cases[] = {
        {{384, 192}, -halfPi, halfPi},
        {{500, 170}, -1.0, 0.7},
        {{256, 256}, -halfPi / 2, halfPi},
    };
    for (const auto& c : cases) {
        RawImage picture(c.size);
        ASSERT_TRUE(cubeToSphere(cube.images(), picture, c.lower, c.upper));
        RawImage reference(c.size);
        referenceSphere(cube, reference, c.lower, c.upper);
        // Noise makes every misplaced sample show; allow one pixel in ten thousand.
        EXPECT_LE(differingPixels(picture, reference), c.size.width * c.size.height / 10000)
            << c.size.width << " x " << c.size.height;
    }
}

TEST(CubeToSphere, ThreadsGiveTheOneThreadResult) {
    RawCube cube(100);
    fillRandom(cube, 5);
    RawImage one({700, 333}), many({700, 333});
    ASSERT_TRUE(cubeToSphere(cube.images(), one, -halfPi, halfPi, 1));
    ASSERT_TRUE(cubeToSphere(cube.images(), many, -halfPi, halfPi, 6));
    EXPECT_EQ(std::memcmp(one.pixels, many.pixels, one.byteCount()), 0);
}

TEST(CubeToSphere, EveryKernelGivesThePlainKernelsBytes) {
    SKIP_WITHOUT_KERNEL(VectorKernel::avx2);
    // Faces of unequal, odd and non-square sizes; widths that leave a part of a vector.
    const struct {
        IntSize picture;
        double lower, upper;
        int sides[cubeFaceCount];
    } cases[] = {
        {{384, 192}, -halfPi, halfPi, {96, 96, 96, 96, 96, 96}},
        {{501, 170}, -1.0, 0.7, {64, 64, 64, 64, 64, 64}},
        {{258, 256}, -halfPi / 2, halfPi, {33, 40, 47, 52, 61, 29}},
        {{131, 97}, -halfPi, -0.2, {17, 18, 19, 20, 21, 22}},
        {{1024, 64}, -0.1, 0.1, {255, 256, 256, 256, 7, 8}},
        {{7, 3}, -halfPi, halfPi, {1, 2, 1, 2, 1, 3}},
    };
    for (const auto& c : cases) {
        RawCube cube(1);
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            cube.faces[i] =
                std::make_unique<RawImage>(IntSize{c.sides[i], c.sides[i] + int(i % 2)});
        }
        fillRandom(cube, 13);
        RawImage plain(c.picture), vector(c.picture);
        ASSERT_TRUE(cubeToSphere(cube.images(), plain, c.lower, c.upper, 1, VectorKernel::plain));
        ASSERT_TRUE(cubeToSphere(cube.images(), vector, c.lower, c.upper, 3, VectorKernel::avx2));
        EXPECT_EQ(differingPixels(plain, vector), 0)
            << c.picture.width << " x " << c.picture.height;
    }
}

TEST(CubeToSphere, RefusesMissingFacesAndEmptyRanges) {
    const RawCube cube = sixColourCube(16);
    RawImage picture({64, 32});
    FaceImages missing = cube.images();
    missing[faceIndex(CubeFace::Left)] = FaceReader();
    EXPECT_FALSE(cubeToSphere(missing, picture, -halfPi, halfPi));
    EXPECT_FALSE(cubeToSphere(cube.images(), picture, 0.3, 0.3));
    EXPECT_EQ(pixelAt(picture, 10, 10), (Pixel{0, 0, 0}));
}

TEST(SphereRoundTrip, SphereToCubeToSphereStaysClose) {
    RawImage original({1024, 512});
    fillGridWithNoise(original, 3);
    RawCube cube = whiteCube(faceSideForFlatPicture(original.size()));
    const double limit = sphereLatitudeLimit(original.size());
    ASSERT_TRUE(sphereToCube(targetsOf(cube), original, -limit, limit));
    RawImage back(sphereSizeFor(cube.face(CubeFace::Front).size()));
    ASSERT_EQ(back.size(), original.size());
    ASSERT_TRUE(cubeToSphere(cube.images(), back, -halfPi, halfPi));
    // Two resamplings blur the one-pixel grid lines and the noise: about 18.5 dB. A cap
    // turned the wrong way falls below.
    EXPECT_GT(psnr(original, back), 17.5);
}

TEST(SphereRoundTrip, CubeToSphereToCubeStaysClose) {
    RawCube cube(128);
    fillSmooth(cube);
    RawImage picture(sphereSizeFor({128, 128}));
    ASSERT_TRUE(cubeToSphere(cube.images(), picture, -halfPi, halfPi));
    RawCube back = whiteCube(128);
    ASSERT_TRUE(sphereToCube(targetsOf(back), picture, -halfPi, halfPi));
    for (CubeFace face : allCubeFaces) {
        int worst = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const Pixel a = pixelAt(cube.face(face), x, y), b = pixelAt(back.face(face), x, y);
                for (int k = 0; k < 3; ++k) {
                    worst =
                        std::max(worst, std::abs(int(a[std::size_t(k)]) - int(b[std::size_t(k)])));
                }
            }
        }
        // A smooth cube moves by about a pixel at most: a few levels.
        EXPECT_LE(worst, 6) << "face " << int(face);
    }
}
