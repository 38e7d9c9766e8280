// The conversions on float faces: the 8-bit path's sample positions, the average on the light,
// light far above 1 kept, refusal of faces of the other format.
#include "base/angles.h"
#include "base/linear_light.h"
#include "flat_pictures.h"
#include "geometry/cylinder_conversion.h"
#include "geometry/painted_six_image.h"
#include "geometry/sphere_conversion.h"
#include "image/exposure.h"
#include "kernel_skip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>

namespace {

using Light = std::array<float, 3>;

// The view points into the given light, so that light has to outlive it. FloatCube's constructor
// keeps its by-value fill alive over the whole loop for this reason.
std::span<const std::uint8_t> bytesOf(const Light& light) {
    return {reinterpret_cast<const std::uint8_t*>(light.data()), sizeof light};
}

Light lightAt(const TiledFace& face, int x, int y) {
    Light light{};
    // readRow takes the row first and then the column, the reverse of this function's x, y. One
    // pixel is read, which fills exactly the three floats of light.
    face.readRow(y, x, 1, reinterpret_cast<std::uint8_t*>(light.data()));
    return light;
}

Light lightAt(const FloatImage& picture, int x, int y) {
    const float* p = picture.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// Gives band 1 of the face a tile of its own away from the others, as a stroke after a
// snapshot does, so that the face's rows no longer lie in one block.
void scatterBands(TiledFace& face) {
    if (face.bandCount() > 1) {
        // The snapshot has to be alive when band 1 is asked for writing: it holds on to the tiles
        // the face had, so the face needs a separate tile for that band. A face of one band has no
        // rows to part and stays as it is.
        const TiledFace snapshot = face;
        face.writeBand(1);
    }
}

// Six float faces in the face store.
struct FloatCube {
    // The fill is what a pixel holds until a conversion writes it, and tests use it to tell
    // reached pixels from unreached ones. Each face takes its own size, so the six may differ.
    FloatCube(const std::array<IntSize, cubeFaceCount>& sizes, Light fill) {
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            faces[i] = TiledFace(sizes[i], PixelFormat::rgbFloat32, bytesOf(fill));
        }
    }
    FloatCube(int side, Light fill) : FloatCube(squareSides(side), fill) {}

    static std::array<IntSize, cubeFaceCount> squareSides(int side) {
        std::array<IntSize, cubeFaceCount> sizes;
        sizes.fill({side, side});
        return sizes;
    }
    // The writers lead into this cube's own faces, so the cube must outlive them, and a
    // conversion's results are read back through face().
    FaceTargets targets() {
        FaceTargets t;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            t[i] = FaceWriter(faces[i]);
        }
        return t;
    }
    FaceImages images() const {
        FaceImages r;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            r[i] = FaceReader(faces[i]);
        }
        return r;
    }
    const TiledFace& face(CubeFace f) const { return faces[faceIndex(f)]; }

    std::array<TiledFace, cubeFaceCount> faces;
};

// Calls colour once for each pixel, row by row from the left. A colour that draws from a seeded
// generator therefore gives the same picture on every run.
template <class Colour>
void fillLight(FloatImage& picture, Colour colour) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Light light = colour(x, y);
            std::copy(light.begin(), light.end(), picture.pixel(x, y));
        }
    }
}

template <class Colour>
void fillLight(TiledFace& face, Colour colour) {
    const FaceWriter rows(face);
    for (int y = 0; y < rows.height(); ++y) {
        for (int x = 0; x < rows.width(); ++x) {
            const Light light = colour(x, y);
            // The light is copied as bytes, so no float pointer into the face is needed. The pixel
            // must be of rgbFloat32 format, as twelve bytes are written whatever the face holds.
            std::memcpy(rows.pixel(x, y), light.data(), sizeof light);
        }
    }
}

// The 8-bit pixel's light as the gamma table has it, 0 to 4095, red first: sums of four such
// values are exact in floats, so that the 8-bit average is the gamma table at the float one.
Light tableLight(const std::uint8_t* bgr) {
    // The bytes lie blue first and Light lies red first, so the indices run backwards: byte 2 goes
    // to element 0.
    return {float(toLinear[bgr[2]]), float(toLinear[bgr[1]]), float(toLinear[bgr[0]])};
}

// Whether an 8-bit pixel is what the 8-bit path makes of four samples whose table light
// averages to light.
bool bytesMatchTableLight(const std::uint8_t* bgr, const Light& light) {
    for (int k = 0; k < 3; ++k) {
        // The cast drops the fraction as an integer average does: samples 1000, 1001, 1001 and
        // 1001 average to 1000.75 and look up toGamma[1000]. The light must lie from 0 to 4095, or
        // the index leaves the table. As k counts from red, 2 - k finds the same colour in the
        // blue-first pixel.
        if (bgr[2 - k] != toGamma[unsigned(light[std::size_t(k)])]) {
            return false;
        }
    }
    return true;
}

FloatImage tableLightPicture(const BGRImage& picture) {
    FloatImage light(picture.size());
    fillLight(light, [&](int x, int y) { return tableLight(picture.pixel(x, y)); });
    return light;
}

// Pixels that a conversion does not reach are compared too. They match because the float face
// keeps 4095 where the 8-bit face keeps 255, and the gamma table takes the one to the other.
constexpr float untouchedTable = 4095.0f; // white, as whiteCube's faces

const VectorKernel bothKernels[] = {VectorKernel::plain, widestKernel()};

// Faces of unequal, odd and non-square sizes, one of them in tiles that do not lie in one
// block (300 float pixels a row take several bands).
const int oddSides[cubeFaceCount] = {33, 300, 47, 52, 61, 29};

IntSize oddSize(std::size_t i) {
    // Faces with an odd index are one row taller than wide: 33 x 33, 300 x 301, 47 x 47, 52 x 53,
    // 61 x 61 and 29 x 30. Mixing up width and height thus shows on three of them.
    return {oddSides[i], oddSides[i] + int(i % 2)};
}

} // namespace

// Runs both paths on the same content, once as bytes and once as those bytes' table light, and
// asks that each 8-bit result equals the gamma table at the float result. A sample taken from
// another place gives another average, which the noise in the picture makes visible.
TEST(FloatConversions, SampleWhereTheEightBitPathDoes) {
    RawImage bytes({600, 300});
    fillGridWithNoise(bytes, 21);
    const FloatImage light = tableLightPicture(bytes);
    // The second range is uneven about the horizon, so a flipped or shifted elevation cannot
    // cancel out. The two shorter ranges also stop before the poles.
    const struct {
        ElevationMapping mapping;
        double lower, upper;
    } flatCases[] = {
        {ElevationMapping::Latitude, -halfPi, halfPi},
        {ElevationMapping::Latitude, -0.9, 0.4},
        {ElevationMapping::Tangent, -1.1, 1.1},
    };
    for (VectorKernel kernel : bothKernels) {
        for (const auto& c : flatCases) {
            const std::string name =
                std::string(c.mapping == ElevationMapping::Latitude ? "sphere" : "cylinder") +
                " [" + std::to_string(c.lower) + ", " + std::to_string(c.upper) + "], kernel " +
                std::to_string(int(kernel));
            // The side of 1 is only a placeholder; the loop below replaces every face with one of
            // its odd size.
            RawCube eight(1);
            std::array<IntSize, cubeFaceCount> sizes;
            for (std::size_t i = 0; i < cubeFaceCount; ++i) {
                sizes[i] = oddSize(i);
                eight.faces[i] = std::make_unique<RawImage>(sizes[i]);
                fillFace(*eight.faces[i], CubeFace(i), [](CubeFace, int, int) {
                    return Pixel{255, 255, 255};
                });
            }
            FloatCube floats(sizes, {untouchedTable, untouchedTable, untouchedTable});
            for (TiledFace& face : floats.faces) {
                // Scattering comes before the conversion, so the writer has to find each row by
                // its own address and cannot step through the face as one block.
                scatterBands(face);
            }
            ASSERT_TRUE(
                flatPictureToCube(targetsOf(eight), bytes, c.mapping, c.lower, c.upper, 3, kernel))
                << name;
            ASSERT_TRUE(
                flatPictureToCube(floats.targets(), light, c.mapping, c.lower, c.upper, 3, kernel))
                << name;
            for (CubeFace f : allCubeFaces) {
                const RawImage& face = eight.face(f);
                // Differing pixels are counted and reported once for each face, as a check inside
                // the loop could print up to 90300 messages for the face of 300 x 301.
                int differing = 0;
                for (int y = 0; y < face.height; ++y) {
                    for (int x = 0; x < face.width; ++x) {
                        differing +=
                            bytesMatchTableLight(face.pixel(x, y), lightAt(floats.face(f), x, y))
                                ? 0
                                : 1;
                    }
                }
                EXPECT_EQ(differing, 0) << name << ", face " << int(f);
            }
        }
    }

    RawCube eight(1);
    FloatCube floats(1, {});
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        eight.faces[i] = std::make_unique<RawImage>(oddSize(i));
        fillFace(*eight.faces[i], CubeFace(i), [](CubeFace, int x, int y) {
            // The sums wrap at 256, so x = 40, y = 5 gives 285, stored as 29. The three channels
            // follow different patterns, so swapped colours or swapped axes show.
            return Pixel{std::uint8_t(x * 7 + y), std::uint8_t(x ^ y), std::uint8_t(y * 3)};
        });
        floats.faces[i] = TiledFace(oddSize(i), PixelFormat::rgbFloat32, {});
        fillLight(floats.faces[i],
                  [&](int x, int y) { return tableLight(eight.faces[i]->pixel(x, y)); });
        // Here the face is scattered after filling, so the conversion must find the light both in
        // the separate band and in the ones left in place.
        scatterBands(floats.faces[i]);
    }
    for (VectorKernel kernel : bothKernels) {
        // A width of 501 is odd, so a kernel that handles an even number of pixels at a time has
        // some left over at the end of each row.
        RawImage sphere({501, 170});
        FloatImage lightSphere(sphere.size());
        ASSERT_TRUE(cubeToSphere(eight.images(), sphere, -1.0, 0.7, 3, kernel));
        ASSERT_TRUE(cubeToSphere(floats.images(), lightSphere, -1.0, 0.7, 3, kernel));
        int differing = 0;
        for (int y = 0; y < sphere.height; ++y) {
            for (int x = 0; x < sphere.width; ++x) {
                differing +=
                    bytesMatchTableLight(sphere.pixel(x, y), lightAt(lightSphere, x, y)) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0) << "cube to sphere, kernel " << int(kernel);
    }
}

TEST(FloatConversions, ConstantLightGivesExactlyThatLight) {
    // The channels differ, so swapping them shows. 3.7 has no exact binary form, and the test
    // still asks for the identical float back, which leaves the averaging no room for rounding.
    const Light sky{0.125f, 3.7f, 30000.0f};
    // No average of sky can be negative, so a pixel is either sky, untouched, or a mixture that
    // counts as an error.
    const Light unset{-1.0f, -1.0f, -1.0f};
    FloatImage picture({256, 128});
    fillLight(picture, [&](int, int) { return sky; });
    for (VectorKernel kernel : bothKernels) {
        // The cylinder's ±1.2 radians reach every side face pixel but not the caps' middles.
        for (ElevationMapping mapping : {ElevationMapping::Latitude, ElevationMapping::Tangent}) {
            FloatCube cube(64, unset);
            // The tangent grows without bound towards a quarter turn, so the cylinder has to stop
            // short of it while the sphere can reach the poles.
            const double limit = mapping == ElevationMapping::Latitude ? halfPi : 1.2;
            ASSERT_TRUE(
                flatPictureToCube(cube.targets(), picture, mapping, -limit, limit, 2, kernel));
            for (CubeFace f : allCubeFaces) {
                const bool cap = f == CubeFace::Up || f == CubeFace::Down;
                int lit = 0, other = 0;
                for (int y = 0; y < 64; ++y) {
                    for (int x = 0; x < 64; ++x) {
                        const Light light = lightAt(cube.face(f), x, y);
                        lit += light == sky ? 1 : 0;
                        other += light != sky && light != unset ? 1 : 0;
                    }
                }
                EXPECT_EQ(other, 0) << "mapping " << int(mapping) << ", face " << int(f);
                if (mapping == ElevationMapping::Latitude || !cap) {
                    EXPECT_EQ(lit, 64 * 64) << "mapping " << int(mapping) << ", face " << int(f);
                } else {
                    // On a cap reaching from -1 to 1, the elevation at distance r from the middle
                    // is atan(1 / r). It passes 1.2 inside r = 0.39, so a disc of about 12 % of
                    // the face stays unset. The bounds are loose: some pixels must be unset, and
                    // over a quarter lit.
                    EXPECT_GT(lit, 64 * 64 / 4) << "face " << int(f);
                    EXPECT_LT(lit, 64 * 64) << "face " << int(f);
                }
            }
        }
        const FloatCube lit(48, sky);
        FloatImage sphere({300, 150});
        ASSERT_TRUE(cubeToSphere(lit.images(), sphere, -halfPi, halfPi, 2, kernel));
        for (int y = 0; y < sphere.height(); ++y) {
            for (int x = 0; x < sphere.width(); ++x) {
                ASSERT_EQ(lightAt(sphere, x, y), sky) << x << ", " << y;
            }
        }
    }
}

TEST(FloatConversions, EveryKernelGivesThePlainKernelsFloats) {
    SKIP_WITHOUT_KERNEL(VectorKernel::avx2);
    std::mt19937 random(17);
    // Light over eight decades, so that every rounding of the sum shows.
    std::uniform_real_distribution<float> exponent(-3.0f, 5.0f);
    // The generator is captured by reference, so its sequence runs on through the picture and then
    // the faces. The braces fix the order of the draws as red, green, blue. Near 100000
    // neighbouring floats are 0.0078 apart, so adding 0.001 there is lost, and another order of
    // summing can change the last bits.
    auto randomLight = [&](int, int) {
        return Light{std::pow(10.0f, exponent(random)), std::pow(10.0f, exponent(random)),
                     std::pow(10.0f, exponent(random))};
    };
    FloatImage picture({501, 251});
    fillLight(picture, randomLight);
    FloatCube faces(1, {});
    std::array<IntSize, cubeFaceCount> sizes;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        sizes[i] = oddSize(i);
        faces.faces[i] = TiledFace(sizes[i], PixelFormat::rgbFloat32, {});
        fillLight(faces.faces[i], randomLight);
        scatterBands(faces.faces[i]);
    }
    for (ElevationMapping mapping : {ElevationMapping::Latitude, ElevationMapping::Tangent}) {
        FloatCube plain(sizes, {}), vector(sizes, {});
        ASSERT_TRUE(flatPictureToCube(plain.targets(), picture, mapping, -1.2, 1.3, 1,
                                      VectorKernel::plain));
        // Besides the kernel, the argument before it differs between the two calls, 1 against 3,
        // so the floats must not depend on that either.
        ASSERT_TRUE(flatPictureToCube(vector.targets(), picture, mapping, -1.2, 1.3, 3,
                                      VectorKernel::avx2));
        for (CubeFace f : allCubeFaces) {
            // Copying each face into a picture puts its bands one after the other, so that a
            // single memcmp covers it. Comparing bytes is stricter than comparing floats, since it
            // also tells 0 from -0.
            const FloatImage a = floatPictureOfFace(plain.face(f));
            const FloatImage b = floatPictureOfFace(vector.face(f));
            EXPECT_EQ(std::memcmp(a.row(0), b.row(0), sizeof(float) * 3 * a.width() * a.height()),
                      0)
                << "mapping " << int(mapping) << ", face " << int(f);
        }
    }
    for (const bool wholeSphere : {true, false}) {
        // The second range covers only part of the sphere and is uneven about the horizon, so the
        // kernels are also compared on rows that start and end away from the poles.
        const double lower = wholeSphere ? -halfPi : -0.3, upper = wholeSphere ? halfPi : 1.1;
        FloatImage plain({517, 260}), vector({517, 260});
        ASSERT_TRUE(cubeToSphere(faces.images(), plain, lower, upper, 1, VectorKernel::plain));
        ASSERT_TRUE(cubeToSphere(faces.images(), vector, lower, upper, 3, VectorKernel::avx2));
        EXPECT_EQ(std::memcmp(plain.row(0), vector.row(0),
                              sizeof(float) * 3 * plain.width() * plain.height()),
                  0)
            << "cube to sphere over [" << lower << ", " << upper << "]";
    }
}

TEST(FloatConversions, SphereToCubeToSphereKeepsTheSunAndTheSky) {
    // A smooth sky with a sun of 30000 whose disc spans 6° (about 17 pixels) across.
    FloatImage original({1024, 512});
    const double sunLongitude = 0.5, sunLatitude = 0.7, sunRadius = 3.0 * std::numbers::pi / 180;
    // The half places each pixel at its centre: column 0 lies half a pixel inside -pi, and row 0
    // half a pixel inside -pi / 2. Latitude grows with the row.
    auto longitudeOf = [&](double x) { return ((x + 0.5) / 1024 - 0.5) * double(twoPi); };
    auto latitudeOf = [&](double y) { return ((y + 0.5) / 512 - 0.5) * double(pi); };
    auto sunDistance = [&](int x, int y) {
        const double a = longitudeOf(x), b = latitudeOf(y);
        return std::acos(
            std::clamp(std::sin(b) * std::sin(sunLatitude) +
                           std::cos(b) * std::cos(sunLatitude) * std::cos(a - sunLongitude),
                       -1.0, 1.0));
    };
    auto sky = [&](int x, int y) {
        const double a = longitudeOf(x), b = latitudeOf(y);
        // Red and green stay at 0.1 or above and blue at 0.7 or above, so the relative error below
        // never divides by zero. The terms in a repeat after a full turn, so the sky has no step
        // where the picture's left and right edges meet.
        return Light{float(0.3 + 0.2 * std::cos(b) * std::sin(a)), float(0.4 + 0.3 * std::sin(b)),
                     float(0.8 + 0.1 * std::cos(2 * a) * std::cos(b))};
    };
    fillLight(original, [&](int x, int y) {
        return sunDistance(x, y) <= sunRadius ? Light{30000.0f, 28000.0f, 25000.0f} : sky(x, y);
    });
    FloatCube cube(faceSideForFlatPicture(original.size()), {});
    ASSERT_TRUE(sphereToCube(cube.targets(), original, -halfPi, halfPi));
    FloatImage back(original.size());
    ASSERT_TRUE(cubeToSphere(cube.images(), back, -halfPi, halfPi));
    // A pixel two picture pixels (0.7°) inside the disc or outside it has only its own kind
    // of light among the samples of both resamplings.
    const double margin = 2.0 * double(twoPi) / 1024;
    double worstSun = 0.0, worstSky = 0.0;
    int sunPixels = 0;
    double originalRed = 0.0, backRed = 0.0; // nearly all of it the sun's
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 1024; ++x) {
            // Both sums are taken before the rim is skipped, so light moved across the sun's edge
            // still counts. The disc covers about 300 pixels of 30000 each, some 9 million,
            // against about 157000 from the whole sky.
            originalRed += lightAt(original, x, y)[0];
            backRed += lightAt(back, x, y)[0];
            const double distance = sunDistance(x, y);
            const bool inSun = distance < sunRadius - margin;
            // Near the rim a sample may fall on either side of the jump from about 1 to 30000, so
            // a single pixel there says nothing about accuracy.
            if (!inSun && distance <= sunRadius + margin) {
                continue;
            }
            sunPixels += inSun ? 1 : 0;
            const Light a = lightAt(original, x, y), b = lightAt(back, x, y);
            for (std::size_t k = 0; k < 3; ++k) {
                const double relative = std::fabs(double(b[k]) - a[k]) / a[k];
                (inSun ? worstSun : worstSky) = std::max(inSun ? worstSun : worstSky, relative);
            }
        }
    }
    // Guards the next check, as worstSun would stay 0 and pass if no pixel counted as sun. The
    // disc less its margin holds about 175 pixels.
    EXPECT_GT(sunPixels, 100);
    EXPECT_LE(worstSun, 0.01) << "the sun within 1 %";
    EXPECT_NEAR(backRed, originalRed, originalRed * 0.01) << "the sun's light, its rim included";
    // The sky moves by well under a pixel: its light changes by a fraction of a per cent.
    EXPECT_LE(worstSky, 0.01) << "the sky within 1 %";
}

TEST(FloatConversions, RefuseFacesOfTheOtherFormat) {
    FloatImage light({64, 32});
    fillLight(light, [](int, int) { return Light{2.0f, 2.0f, 2.0f}; });
    RawImage bytes({64, 32});
    fillPicture(bytes, [](int, int) { return Pixel{9, 9, 9}; });
    // Six float faces but for one 8-bit face, and six 8-bit faces.
    std::array<TiledFace, cubeFaceCount> mixed, eight;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        // The odd face is the third, not the first, so a check that looks at the first face alone
        // would let this set through.
        mixed[i] = TiledFace({16, 16}, i == 2 ? PixelFormat::bgr8 : PixelFormat::rgbFloat32, {});
        eight[i] = TiledFace({16, 16}, PixelFormat::bgr8, {});
    }
    FloatCube floats(16, {});
    auto targets = [](std::array<TiledFace, cubeFaceCount>& faces) {
        FaceTargets t;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            t[i] = FaceWriter(faces[i]);
        }
        return t;
    };
    auto images = [](const std::array<TiledFace, cubeFaceCount>& faces) {
        FaceImages r;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            r[i] = FaceReader(faces[i]);
        }
        return r;
    };
    // The lambdas capture by reference and run only in the loop below, in this order, on shared
    // faces and pictures. The checks after the loop therefore see what all the calls together left
    // behind.
    const struct {
        const char* name;
        std::function<bool()> convert;
    } cases[] = {
        {"a float picture into 8-bit faces",
         [&] { return sphereToCube(targets(eight), light, -halfPi, halfPi); }},
        {"a float picture into faces of both formats",
         [&] { return cylinderToCube(targets(mixed), light, -1.0, 1.0); }},
        {"an 8-bit picture into float faces",
         [&] { return sphereToCube(floats.targets(), bytes, -halfPi, halfPi); }},
        {"an empty float picture",
         [&] { return sphereToCube(floats.targets(), FloatImage(), -halfPi, halfPi); }},
        {"8-bit faces into a float picture",
         [&] {
             FloatImage out({64, 32});
             return cubeToSphere(images(eight), out, -halfPi, halfPi);
         }},
        {"faces of both formats into a float picture",
         [&] {
             FloatImage out({64, 32});
             return cubeToSphere(images(mixed), out, -halfPi, halfPi);
         }},
        {"float faces into an 8-bit picture",
         [&] { return cubeToSphere(floats.images(), bytes, -halfPi, halfPi); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.convert()) << c.name;
    }
    EXPECT_EQ(pixelAt(eight[0], 3, 3), (Pixel{0, 0, 0}));
    // Face 0 of the mixed set has the right format, so a conversion that wrote faces one by one
    // before meeting the 8-bit one would have left 2 here. A refusal has to come before the first
    // write.
    EXPECT_EQ(lightAt(mixed[0], 3, 3), (Light{0, 0, 0}));
    EXPECT_EQ(lightAt(floats.face(CubeFace::Front), 3, 3), (Light{0, 0, 0}));
    // This picture is the source of one refused conversion and the target of the last, and must
    // keep its 9s through both.
    EXPECT_EQ(pixelAt(bytes, 3, 3), (Pixel{9, 9, 9}));
}

TEST(FloatConversions, AFloatDocumentConvertsBothWays) {
    const Light light{0.5f, 7.0f, 1200.0f};
    FloatImage picture({256, 128});
    fillLight(picture, [&](int, int) { return light; });
    PaintedSixImage document({64, 64}, {64, 64}, PixelFormat::rgbFloat32);
    ASSERT_TRUE(sphereToCube(document, picture, -halfPi, halfPi));
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(lightAt(document.face(CubeFace::Up), 10, 50), light);
    // Cleared so that the next check shows the cylinder conversion marking the document by itself,
    // not the mark left by the sphere conversion.
    document.setModified(false);
    ASSERT_TRUE(cylinderToCube(document, picture, -0.5, 0.5));
    EXPECT_TRUE(document.modified());
    FloatImage back({256, 128});
    ASSERT_TRUE(cubeToSphere(document, back, -halfPi, halfPi));
    // Row 3 of 128 lies about 5° from a pole, far outside the cylinder's ±0.5 radians. It
    // therefore shows the light of the earlier sphere conversion, which the cylinder must leave in
    // place.
    EXPECT_EQ(lightAt(back, 200, 3), light);
    RawImage bytes({256, 128});
    EXPECT_FALSE(cubeToSphere(document, bytes, -halfPi, halfPi));
}

TEST(FacePictures, FloatFacesAndPicturesHoldTheSameLight) {
    FloatImage picture({5, 300}); // several bands
    // Each pixel holds its own position, so misplaced rows or bands show. The negative blue must
    // survive too, which rules out clamping on the way.
    fillLight(picture, [](int x, int y) { return Light{float(x), float(y) * 1000.0f, -0.5f}; });
    const TiledFace face = faceOfFloatPicture(picture);
    ASSERT_EQ(face.format(), PixelFormat::rgbFloat32);
    ASSERT_GT(face.bandCount(), 1);
    // The last pixel lies in the last band. Its green of 299 * 1000 is a whole number that a float
    // holds exactly, so equality is a fair test.
    EXPECT_EQ(lightAt(face, 4, 299), (Light{4.0f, 299000.0f, -0.5f}));
    const FloatImage back = floatPictureOfFace(face);
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_EQ(std::memcmp(back.row(0), picture.row(0), sizeof(float) * 3 * 5 * 300), 0);
    // An 8-bit face is not converted to light here; the empty picture is how the refusal is told.
    EXPECT_TRUE(floatPictureOfFace(TiledFace({4, 4}, PixelFormat::bgr8, {})).empty());
    // An 8-bit picture of a float face shows it, never its floats' bytes.
    const Light shown{0.0f, 0.2140411f, 30000.0f};
    FloatImage one({1, 1});
    fillLight(one, [&](int, int) { return shown; });
    const auto bytes = pictureOfFace(faceOfFloatPicture(one));
    // The expected pixel is blue first: 30000 is cut off at 255 and the red of 0 comes last. Green
    // is taken from shownByte, so this asks that the picture agrees with that function and not
    // with a fixed number.
    EXPECT_EQ(pixelAt(*bytes, 0, 0), (Pixel{255, shownByte(shown[1], {}), 0}));
}
