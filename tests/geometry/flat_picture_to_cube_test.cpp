#include "base/angles.h"
#include "base/linear_light.h"
#include "flat_pictures.h"
#include "geometry/cylinder_conversion.h"
#include "geometry/painted_six_image.h"
#include "geometry/sphere_conversion.h"
#include "kernel_skip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr double quarterPi = std::numbers::pi / 4;

// Which face pixels a flat picture with the given rows reaches: a pixel is left alone when
// one of its four samples lies beyond a limit, by the rule of each face kind. Samples are
// at a quarter and three quarters of the pixel; the test works with exact functions and
// leaves out pixels with a sample within 1e-9 of a limit.
enum class Reach { Written, Kept, Unsure };

struct Limits {
    ElevationMapping mapping;
    double lower, upper;
};

// The value compared against the limits: the latitude, or its tangent for a cylinder.
double measure(const Limits& limits, double tangent) {
    return limits.mapping == ElevationMapping::Latitude ? std::atan(tangent) : tangent;
}

double bound(const Limits& limits, double angle) {
    const double clamped = std::clamp(angle, -double(halfPi), double(halfPi));
    return limits.mapping == ElevationMapping::Latitude ? clamped : std::tan(clamped);
}

Reach expectedReach(CubeFace face, int x, int y, IntSize size, const Limits& limits) {
    const double lo = bound(limits, limits.lower), hi = bound(limits, limits.upper);
    const double f = size.width, g = size.height;
    const double u[2] = {(x + 0.25) * 2 / f - 1, (x + 0.75) * 2 / f - 1};
    const double v[2] = {(y + 0.25) * 2 / g - 1, (y + 0.75) * 2 / g - 1};
    bool unsure = false, kept = false;
    auto check = [&](double value, bool below) {
        const double limit = below ? lo : hi;
        unsure = unsure || std::fabs(value - limit) < 1e-9;
        kept = kept || (below ? value < limit : value > limit);
    };
    for (double a : u) {
        for (double b : v) {
            if (face == CubeFace::Up || face == CubeFace::Down) {
                const double t = 1 / std::hypot(a, b);
                if (face == CubeFace::Up) {
                    check(measure(limits, t), false);
                } else {
                    check(measure(limits, -t), true);
                }
            } else {
                // Side faces: lowest samples against the lower limit, highest against the upper.
                const double t = b / std::sqrt(1 + a * a);
                check(measure(limits, t), b == v[0]);
            }
        }
    }
    return unsure ? Reach::Unsure : kept ? Reach::Kept : Reach::Written;
}

bool convert(const Limits& limits, RawCube& cube, const BGRImage& picture, unsigned threads = 1) {
    return limits.mapping == ElevationMapping::Latitude
               ? sphereToCube(targetsOf(cube), picture, limits.lower, limits.upper, threads)
               : cylinderToCube(targetsOf(cube), picture, limits.lower, limits.upper, threads);
}

} // namespace

TEST(FlatPictureToCube, LimitsLeaveExactlyThePixelsBeyondThemUnchanged) {
    const double sixtyDegrees = std::numbers::pi / 3;
    const struct {
        const char* name;
        IntSize picture;
        Limits limits;
        bool everyPixelWritten;
    } cases[] = {
        {"full sphere", {2048, 1024}, {ElevationMapping::Latitude, -halfPi, halfPi}, true},
        {"sphere of ±45° fills the sides",
         {1024, 256},
         {ElevationMapping::Latitude, -quarterPi, quarterPi},
         false},
        {"sphere of ±22.5°",
         {1024, 128},
         {ElevationMapping::Latitude, -quarterPi / 2, quarterPi / 2},
         false},
        {"sphere without its top",
         {1024, 384},
         {ElevationMapping::Latitude, -halfPi, quarterPi},
         false},
        {"limits beyond the poles are clamped",
         {512, 256},
         {ElevationMapping::Latitude, -4.0, 4.0},
         true},
        {"cylinder of 60°",
         {1024, 300},
         {ElevationMapping::Tangent, -sixtyDegrees / 2, sixtyDegrees / 2},
         false},
        {"cylinder of 120°",
         {1024, 600},
         {ElevationMapping::Tangent, -sixtyDegrees, sixtyDegrees},
         false},
    };
    const Pixel colour{90, 60, 30};
    for (const auto& c : cases) {
        RawImage picture(c.picture);
        fillPicture(picture, [&](int, int) { return colour; });
        const int side = faceSideForFlatPicture(c.picture);
        RawCube cube = whiteCube(side);
        ASSERT_TRUE(convert(c.limits, cube, picture)) << c.name;
        int written = 0, kept = 0, unsure = 0;
        for (CubeFace face : allCubeFaces) {
            const RawImage& image = cube.face(face);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const Reach reach = expectedReach(face, x, y, image.size(), c.limits);
                    const Pixel got = pixelAt(image, x, y);
                    if (reach == Reach::Unsure) {
                        ++unsure;
                        continue;
                    }
                    const Pixel expected = reach == Reach::Written ? colour : Pixel{255, 255, 255};
                    ASSERT_EQ(got, expected)
                        << c.name << ": face " << int(face) << " (" << x << ", " << y << ")";
                    (reach == Reach::Written ? written : kept) += 1;
                }
            }
        }
        EXPECT_EQ(unsure, 0) << c.name;
        if (c.everyPixelWritten) {
            EXPECT_EQ(kept, 0) << c.name;
        } else {
            EXPECT_GT(kept, 0) << c.name;
            EXPECT_GT(written, 0) << c.name;
        }
    }
}

TEST(FlatPictureToCube, QuartersOfThePictureMeetOnTheFaceCentreLines) {
    // West and east of the picture's centre column, south and north of its middle row.
    const Pixel westSouth{200, 40, 40}, eastSouth{40, 200, 40}, westNorth{40, 40, 200},
        eastNorth{200, 200, 40};
    for (ElevationMapping mapping : {ElevationMapping::Latitude, ElevationMapping::Tangent}) {
        RawImage picture({1024, 512});
        fillPicture(picture, [&](int x, int y) {
            return y < 256 ? (x < 512 ? westSouth : eastSouth) : (x < 512 ? westNorth : eastNorth);
        });
        RawCube cube = whiteCube(256);
        const double limit = mapping == ElevationMapping::Latitude ? halfPi : 1.5;
        ASSERT_TRUE(convert({mapping, -limit, limit}, cube, picture));
        for (int i = 0; i < 256; ++i) {
            const bool south = i < 128;
            // Front looks at the centre column, Back at the edges, where east and west swap.
            EXPECT_EQ(pixelAt(cube.face(CubeFace::Front), 127, i), south ? westSouth : westNorth);
            EXPECT_EQ(pixelAt(cube.face(CubeFace::Front), 128, i), south ? eastSouth : eastNorth);
            EXPECT_EQ(pixelAt(cube.face(CubeFace::Back), 127, i), south ? eastSouth : eastNorth);
            EXPECT_EQ(pixelAt(cube.face(CubeFace::Back), 128, i), south ? westSouth : westNorth);
            if (mapping == ElevationMapping::Latitude) {
                // Columns of Up and Down run along x, as Front's do.
                EXPECT_EQ(pixelAt(cube.face(CubeFace::Up), 127, i), westNorth) << i;
                EXPECT_EQ(pixelAt(cube.face(CubeFace::Up), 128, i), eastNorth) << i;
                EXPECT_EQ(pixelAt(cube.face(CubeFace::Down), 127, i), westSouth) << i;
                EXPECT_EQ(pixelAt(cube.face(CubeFace::Down), 128, i), eastSouth) << i;
            }
        }
    }
}

TEST(FlatPictureToCube, OneColourGivesOneColourFaces) {
    const Pixel colours[] = {{0, 0, 0}, {255, 255, 255}, {1, 5, 9}, {16, 128, 250}, {77, 3, 200}};
    for (const Pixel colour : colours) {
        RawImage picture({256, 128});
        fillPicture(picture, [&](int, int) { return colour; });
        const Pixel expected{toGamma[std::size_t(toLinear[colour[0]])],
                             toGamma[std::size_t(toLinear[colour[1]])],
                             toGamma[std::size_t(toLinear[colour[2]])]};
        for (ElevationMapping mapping : {ElevationMapping::Latitude, ElevationMapping::Tangent}) {
            RawCube cube = whiteCube(64);
            cube.fill([](CubeFace, int, int) { return Pixel{200, 100, 0}; });
            const double limit = mapping == ElevationMapping::Latitude ? halfPi : 1.4;
            ASSERT_TRUE(convert({mapping, -limit, limit}, cube, picture));
            for (CubeFace face :
                 {CubeFace::Front, CubeFace::Back, CubeFace::Left, CubeFace::Right}) {
                for (int y = 0; y < 64; ++y) {
                    for (int x = 0; x < 64; ++x) {
                        ASSERT_EQ(pixelAt(cube.face(face), x, y), expected)
                            << int(colour[0]) << " face " << int(face) << " (" << x << ", " << y
                            << ")";
                    }
                }
            }
        }
    }
}

TEST(SphereToCube, ColumnsAndRowsOfTheFaceCentres) {
    // W = 2048: faces of 512, side faces taking a quarter of the columns each.
    RawImage picture({2048, 1024});
    fillPicture(picture, pictureCode);
    RawCube cube = whiteCube(512);
    ASSERT_TRUE(sphereToCube(targetsOf(cube), picture, -halfPi, halfPi));
    const struct {
        CubeFace face;
        int faceColumn, faceRow;
        PicturePosition from;
    } cases[] = {
        {CubeFace::Front, 255, 255, {1023, 511}}, {CubeFace::Front, 256, 256, {1024, 512}},
        {CubeFace::Back, 255, 255, {2047, 511}}, // Back wraps from the right edge …
        {CubeFace::Back, 256, 256, {0, 512}},    // … to the left edge
        {CubeFace::Left, 255, 256, {511, 512}},   {CubeFace::Left, 256, 255, {512, 511}},
        {CubeFace::Right, 255, 255, {1535, 511}}, {CubeFace::Right, 256, 256, {1536, 512}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodePicturePosition(pixelAt(cube.face(c.face), c.faceColumn, c.faceRow)),
                  c.from)
            << "face " << int(c.face) << " (" << c.faceColumn << ", " << c.faceRow << ")";
    }
    // A side face column takes one picture column from bottom to top.
    for (int y = 0; y < 512; y += 7) {
        EXPECT_EQ(decodePicturePosition(pixelAt(cube.face(CubeFace::Front), 255, y)).column, 1023);
    }
}

TEST(SphereToCube, CapsFaceTheirNeighbours) {
    // A picture in four longitude quarters (Back, Left, Front, Right from left to right, Back
    // split across both edges): the edges of the caps show their neighbouring side faces.
    RawImage picture({1024, 512});
    const Pixel front{200, 40, 40}, right{40, 200, 40}, back{40, 40, 200}, left{200, 200, 40};
    fillPicture(picture, [&](int x, int) {
        const int quarter = ((x + 128) / 256) % 4;
        const Pixel colours[4] = {back, left, front, right};
        return colours[quarter];
    });
    RawCube cube = whiteCube(256);
    ASSERT_TRUE(sphereToCube(targetsOf(cube), picture, -halfPi, halfPi));
    const struct {
        CubeFace face;
        int x, y;
        Pixel colour;
    } cases[] = {
        {CubeFace::Up, 128, 5, front},     {CubeFace::Up, 128, 250, back},
        {CubeFace::Up, 5, 128, left},      {CubeFace::Up, 250, 128, right},
        {CubeFace::Down, 128, 250, front}, {CubeFace::Down, 128, 5, back},
        {CubeFace::Down, 5, 128, left},    {CubeFace::Down, 250, 128, right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelAt(cube.face(c.face), c.x, c.y), c.colour)
            << "face " << int(c.face) << " (" << c.x << ", " << c.y << ")";
    }
}

TEST(FlatPictureToCube, RefusesWhatItCannotConvert) {
    RawImage picture({256, 128});
    fillPicture(picture, [](int, int) { return Pixel{1, 2, 3}; });
    const RawImage empty({0, 0});
    const struct {
        const char* name;
        const BGRImage* picture;
        double lower, upper;
        bool dropFace;
    } cases[] = {
        {"empty picture", &empty, -1.0, 1.0, false},
        {"empty range", &picture, 0.5, 0.5, false},
        {"reversed range", &picture, 0.5, -0.5, false},
        {"range not a number", &picture, std::nan(""), 1.0, false},
        // Between π/2 and the single-precision π/2 that the limits are clamped to.
        {"range beyond the pole", &picture, 1.57079635, 4.0, false},
        {"missing face", &picture, -1.0, 1.0, true},
    };
    for (const auto& c : cases) {
        for (ElevationMapping mapping : {ElevationMapping::Latitude, ElevationMapping::Tangent}) {
            RawCube cube = whiteCube(64);
            FaceTargets targets = targetsOf(cube);
            if (c.dropFace) {
                targets[faceIndex(CubeFace::Down)] = FaceWriter();
            }
            EXPECT_FALSE(flatPictureToCube(targets, *c.picture, mapping, c.lower, c.upper, 1))
                << c.name;
            EXPECT_EQ(pixelAt(cube.face(CubeFace::Front), 32, 32), (Pixel{255, 255, 255}))
                << c.name;
        }
    }
}

TEST(FlatPictureToCube, ThreadsGiveTheOneThreadResult) {
    RawImage picture({1000, 450});
    fillGridWithNoise(picture, 7);
    for (ElevationMapping mapping : {ElevationMapping::Latitude, ElevationMapping::Tangent}) {
        RawCube one = whiteCube(250), many = whiteCube(250);
        ASSERT_TRUE(convert({mapping, -1.2, 1.1}, one, picture, 1));
        ASSERT_TRUE(convert({mapping, -1.2, 1.1}, many, picture, 7));
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            EXPECT_EQ(
                std::memcmp(one.faces[i]->pixels, many.faces[i]->pixels, one.faces[i]->byteCount()),
                0)
                << "face " << i;
        }
    }
}

TEST(FlatPictureToCube, EveryKernelGivesThePlainKernelsBytes) {
    SKIP_WITHOUT_KERNEL(VectorKernel::avx2);
    // Caps of even and odd sizes, wider than a tile of |X| and not square; part ranges.
    const struct {
        ElevationMapping mapping;
        IntSize picture;
        double lower, upper;
        int capSide;
    } cases[] = {
        {ElevationMapping::Latitude, {1024, 512}, -halfPi, halfPi, 256},
        {ElevationMapping::Latitude, {600, 300}, -1.2, 0.9, 290},
        {ElevationMapping::Latitude, {333, 100}, -halfPi, -0.3, 83},
        {ElevationMapping::Tangent, {1000, 450}, -1.2, 1.1, 250},
        {ElevationMapping::Tangent, {257, 64}, -0.5, 1.4, 7},
    };
    for (const auto& c : cases) {
        RawImage picture(c.picture);
        fillGridWithNoise(picture, 21);
        const int side = faceSideForFlatPicture(c.picture);
        RawCube plain = whiteCube(side), vector = whiteCube(side);
        for (RawCube* cube : {&plain, &vector}) {
            for (CubeFace cap : {CubeFace::Up, CubeFace::Down}) {
                cube->faces[faceIndex(cap)] =
                    std::make_unique<RawImage>(IntSize{c.capSide, c.capSide + 1});
            }
        }
        ASSERT_TRUE(flatPictureToCube(targetsOf(plain), picture, c.mapping, c.lower, c.upper, 1,
                                      VectorKernel::plain));
        ASSERT_TRUE(flatPictureToCube(targetsOf(vector), picture, c.mapping, c.lower, c.upper, 3,
                                      VectorKernel::avx2));
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            EXPECT_EQ(std::memcmp(plain.faces[i]->pixels, vector.faces[i]->pixels,
                                  plain.faces[i]->byteCount()),
                      0)
                << c.picture.width << " x " << c.picture.height << ", face " << i;
        }
    }
}

TEST(FlatPictureToCube, AConvertedDocumentIsMarkedModified) {
    RawImage picture({256, 64});
    fillPicture(picture, [](int, int) { return Pixel{30, 60, 90}; });
    for (ElevationMapping mapping : {ElevationMapping::Latitude, ElevationMapping::Tangent}) {
        PaintedSixImage document({64, 64}, {64, 64});
        auto convertDocument = [&](double lower, double upper) {
            return mapping == ElevationMapping::Latitude
                       ? sphereToCube(document, picture, lower, upper)
                       : cylinderToCube(document, picture, lower, upper);
        };
        EXPECT_FALSE(convertDocument(0.5, 0.5));
        EXPECT_FALSE(document.modified());
        EXPECT_TRUE(convertDocument(-0.7, 0.7));
        EXPECT_TRUE(document.modified());
        EXPECT_EQ(pixelAt(document.face(CubeFace::Front), 32, 32), (Pixel{30, 60, 90}));
    }
    PaintedSixImage withoutFaces;
    EXPECT_FALSE(sphereToCube(withoutFaces, picture, -0.7, 0.7));
    EXPECT_FALSE(withoutFaces.modified());
}

TEST(FlatPictureToCube, EachFaceDependsOnlyOnItsOwnSize) {
    // Faces of different sizes are filled in groups of one size; a face must come out as it
    // would in a cube whose faces all have its size.
    RawImage picture({600, 300});
    fillGridWithNoise(picture, 9);
    const int sides[cubeFaceCount] = {64, 48, 64, 37, 290, 64}; // Up spans tiles of |X|
    RawCube mixed(1);
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        mixed.faces[i] = std::make_unique<RawImage>(IntSize{sides[i], sides[i] + 3});
    }
    ASSERT_TRUE(sphereToCube(targetsOf(mixed), picture, -halfPi, halfPi));
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        RawCube uniform(1);
        for (auto& face : uniform.faces) {
            face = std::make_unique<RawImage>(IntSize{sides[i], sides[i] + 3});
        }
        ASSERT_TRUE(sphereToCube(targetsOf(uniform), picture, -halfPi, halfPi));
        EXPECT_EQ(std::memcmp(mixed.faces[i]->pixels, uniform.faces[i]->pixels,
                              mixed.faces[i]->byteCount()),
                  0)
            << "face " << i;
    }
}
