// Image-based light: the spherical harmonics against irradiance integrated texel by texel,
// the GGX chain against what a prefilter must keep, and the glTF and KTX2 files it goes into.
#include "base/io_exception.h"
#include "codecs/png_codec.h"
#include "cube_maps/ibl_files.h"
#include "cube_maps/image_based_light.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/linear_cube.h"
#include "cube_maps/texel_encoding.h"
#include "image/raw_image.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>

namespace {

// Builds small skies from formulas or test faces, bakes them into irradiance coefficients and a
// chain of specular cubes, and compares the result with values worked out another way. skyOf turns
// a function of direction into a cube, and integratedIrradiance sums such a cube directly as the
// reference for the nine coefficients. The file tests get their light from lightOfTestFaces, write
// it to a folder and read it back, with the light in memory as the expected value.
constexpr double pi = std::numbers::pi;

// Divides by the length, so a zero direction would give NaN in all three components; the callers
// pass cube directions or non-zero literals.
Direction unit(Direction d) {
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / length, d.y / length, d.z / length};
}

// Samples radiance once per texel, at its centre: with side 8 the first column lies at s = 0.5 / 8
// = 0.0625. The function is given a unit direction, so a test can compare d.y with the cosine of
// an angle from the zenith. Values above 1 are stored as they are.
LinearCube skyOf(int side, const std::function<std::array<float, 3>(Direction)>& radiance) {
    LinearCube cube;
    for (int face = 0; face < 6; ++face) {
        LinearImage& image = cube[std::size_t(face)];
        image = LinearImage({side, side});
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const auto rgb =
                    radiance(unit(cubeDirection(face, (x + 0.5) / side, (y + 0.5) / side)));
                float* texel = image.texel(x, y);
                texel[0] = rgb[0];
                texel[1] = rgb[1];
                texel[2] = rgb[2];
                texel[3] = 1.0f;
            }
        }
    }
    return cube;
}

// A sky brightest above, warmer towards +X, with a band of l = 2 light: within the first
// three bands, so that nine coefficients hold its irradiance exactly.
std::array<float, 3> lowOrderSky(Direction d) {
    // The constant, linear and x·z terms belong to bands 0, 1 and 2, and y² mixes bands 0 and 2.
    // Straight up, (0, 1, 0), gives a base of 1.6 and a blue of 1.5. All three channels stay above
    // zero for every unit direction, which the relative tolerance of the harmonics test needs.
    const float base = float(1.0 + 0.6 * d.y + 0.3 * d.x * d.z + 0.2 * d.z);
    return {base + float(0.2 * d.x), base, base - float(0.1 * d.y * d.y)};
}

// Irradiance towards n, integrated texel by texel: Σ L(ω) max(0, n·ω) dω.
std::array<double, 3> integratedIrradiance(const LinearCube& sky, Direction n) {
    std::array<double, 3> sum{};
    for (int face = 0; face < 6; ++face) {
        const LinearImage& image = sky[std::size_t(face)];
        const int side = image.size.width;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const Direction w = unit(cubeDirection(face, (x + 0.5) / side, (y + 0.5) / side));
                // Light from behind the surface counts as nothing, not as negative light. The
                // product is a cosine only if n has length 1, so callers normalise it first.
                const double cosine = std::max(0.0, n.x * w.x + n.y * w.y + n.z * w.z);
                for (std::size_t c = 0; c < 3; ++c) {
                    // Texels near a face's corner cover less of the sphere than those in its
                    // middle, hence the weight; a sky of radiance 1 then sums to about π.
                    sum[c] += image.texel(x, y)[c] * cosine * texelSolidAngle(side, x, y);
                }
            }
        }
    }
    return sum;
}

TEST(CubeDirections, TexelSolidAnglesCoverTheSphereAndFacesMeetAtTheirPoints) {
    double total = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // By symmetry one face stands for all six. The tolerance of 1e-9 below asks for exact
            // solid angles: the value at the texel's centre times its area would be much further
            // out at 16 texels a side.
            total += 6 * texelSolidAngle(16, x, y);
        }
    }
    EXPECT_NEAR(total, 4 * pi, 1e-9);
    for (int face = 0; face < 6; ++face) {
        // 0.3 and 0.8 differ from each other and from their mirror images 0.7 and 0.2, so a
        // swapped or reversed s or t would show on any face.
        const FacePoint point = cubeFacePoint(cubeDirection(face, 0.3, 0.8));
        EXPECT_EQ(point.face, face);
        EXPECT_NEAR(point.s, 0.3, 1e-12);
        EXPECT_NEAR(point.t, 0.8, 1e-12);
    }
}

TEST(IrradianceHarmonics, NineCoefficientsGiveTheIntegratedIrradianceOfALowOrderSky) {
    const LinearCube sky = skyOf(24, lowOrderSky);
    const Harmonics9 irradiance = irradianceFromRadiance(radianceHarmonics(sky));
    for (const Direction n : {Direction{0, 1, 0}, Direction{0, -1, 0}, Direction{1, 0, 0},
                              Direction{-0.3, 0.2, 0.9}, Direction{0.5, -0.7, -0.4}}) {
        const auto expected = integratedIrradiance(sky, unit(n));
        const auto got = evaluateHarmonics(irradiance, unit(n));
        for (std::size_t c = 0; c < 3; ++c) {
            // Half a percent of the expected value. Both sides read the same 24-texel sky, so the
            // coarseness of the sky itself does not count as a difference.
            EXPECT_NEAR(got[c], expected[c], 0.005 * expected[c]) << n.x << " " << n.y;
        }
    }
    // A uniform sky of radiance 1 gives π everywhere: E00 = π × 2 √π.
    const Harmonics9 uniform = irradianceFromRadiance(radianceHarmonics(skyOf(8, [](Direction) {
        return std::array<float, 3>{1, 1, 1};
    })));
    // The radiance coefficient is 4π × 0.282095 = 3.5449, or 2 √π, and the cosine lobe multiplies
    // band 0 by π, which gives 11.137. A Y00 rounded to six places moves this by about 8e-6,
    // within the tolerance.
    EXPECT_NEAR(uniform[0][0], pi * 2 * std::sqrt(pi), 2e-5); // Y00 = 0.282095
    for (std::size_t i = 1; i < 9; ++i) {
        // Every function above band 0 integrates to zero over the sphere, so a uniform sky leaves
        // nothing here.
        EXPECT_NEAR(uniform[i][1], 0.0, 1e-9);
    }
}

TEST(ImageBasedLight, LevelsRunFromSharpToRoughAndKeepAUniformSky) {
    ImageBasedLightRequest request;
    request.specularSide = 16;
    request.levels = 5;
    request.samples = 64;
    const auto uniform =
        bakeImageBasedLight(skyOf(16,
                                  [](Direction) {
                                      return std::array<float, 3>{0.5f, 2.0f, 7.0f};
                                  }),
                            request);
    ASSERT_EQ(uniform.problem, "");
    ASSERT_EQ(uniform.light.specular.size(), 5u);
    // Roughness is level / (levels − 1), so five levels step by a quarter and the last is fully
    // rough.
    EXPECT_EQ(uniform.light.roughness, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    for (std::size_t level = 0; level < 5; ++level) {
        const LinearImage& face = uniform.light.specular[level][3];
        // The side halves with each level: 16, 8, 4, 2, 1.
        EXPECT_EQ(face.size.width, 16 >> level);
        const float* texel = face.texel(0, face.size.height - 1);
        // A prefilter is a weighted mean, so a uniform sky must come out unchanged at every
        // roughness. The three unlike values would also reveal swapped channels, and 2 and 7 a
        // clamp at 1.
        EXPECT_NEAR(texel[0], 0.5f, 1e-4);
        EXPECT_NEAR(texel[1], 2.0f, 1e-4);
        EXPECT_NEAR(texel[2], 7.0f, 1e-4);
    }
}

TEST(ImageBasedLight, RougherLevelsSpreadABrightCapWiderAndTheThreadCountChangesNothing) {
    // Light only within 30° of the zenith.
    const LinearCube sky = skyOf(32, [](Direction d) {
        return d.y > 0.866 ? std::array<float, 3>{4, 4, 4} : std::array<float, 3>{0, 0, 0};
    });
    ImageBasedLightRequest request;
    request.specularSide = 32;
    request.levels = 4;
    request.samples = 128;
    request.threads = 1;
    const ImageBasedLight one = bakeImageBasedLight(sky, request).light;
    request.threads = 7;
    const ImageBasedLight seven = bakeImageBasedLight(sky, request).light;
    // Compared exactly, without a tolerance: dividing the work among threads must not change even
    // the order in which floats are summed.
    EXPECT_EQ(one.irradiance, seven.irradiance);
    for (std::size_t level = 0; level < 4; ++level) {
        for (std::size_t face = 0; face < 6; ++face) {
            ASSERT_EQ(one.specular[level][face].texels, seven.specular[level][face].texels);
        }
    }
    // Towards the zenith (the middle of +Y) the cap's light falls with roughness; 45° up from
    // the horizon (the top edge's middle of +Z), outside the cap, the sharp level has none and
    // every rough one some.
    double zenith = 1e9;
    // The huge start value lets level 0 pass; from then on each level must be strictly darker than
    // the one before.
    for (std::size_t level = 0; level < 4; ++level) {
        const LinearImage& up = one.specular[level][2];
        const LinearImage& front = one.specular[level][4];
        const int side = up.size.width;
        // With an even side this texel lies just off the zenith. At level 3, with side 4, it is
        // about 19° away, still inside the cap of 30°.
        const double z = up.texel(side / 2, side / 2)[1];
        EXPECT_LT(z, zenith) << level;
        zenith = z;
        if (level > 0) {
            // Row 0 is half a texel below the edge, so the elevation drops from about 44° at side
            // 32 to about 36° at side 4. The cap begins at 60°, so light here can only come from
            // the spread of the lobe.
            EXPECT_GT(front.texel(side / 2, 0)[1], 0.1) << level;
        }
    }
    EXPECT_NEAR(one.specular[0][2].texel(16, 16)[1], 4.0, 1e-4);
    EXPECT_EQ(one.specular[0][4].texel(16, 0)[1], 0.0f);
}

TEST(ImageBasedLight, RefusesRequestsOutOfRange) {
    const LinearCube sky = skyOf(4, lowOrderSky);
    // Returns the reason for a refusal, where an empty text means the request was accepted; a bad
    // request is reported this way and not by an exception.
    const auto problem = [&](int side, int levels, int samples) {
        ImageBasedLightRequest request;
        request.specularSide = side;
        request.levels = levels;
        request.samples = samples;
        return bakeImageBasedLight(sky, request).problem;
    };
    EXPECT_NE(problem(0, 1, 16), "");
    // A side of 16 halves to 1 in five levels, so six is one too many, while the five asked for
    // below are accepted, even from a sky of side 4.
    EXPECT_NE(problem(16, 6, 16), "");
    EXPECT_NE(problem(16, 0, 16), "");
    EXPECT_NE(problem(16, 2, 0), "");
    EXPECT_EQ(problem(16, 5, 16), "");
    LinearCube uneven = sky;
    // One face that is not square is enough to refuse the whole cube.
    uneven[3] = LinearImage({4, 3});
    EXPECT_NE(bakeImageBasedLight(uneven, {}).problem, "");
}

TEST(IblFiles, RgbdKeepsLightToTwoHundredAndFiftyFive) {
    for (const float value : {0.0f, 0.02f, 0.5f, 1.0f, 1.5f, 20.0f, 200.0f}) {
        const float rgb[3] = {value, value * 0.5f, value * 0.1f};
        const auto packed = packRgbd(rgb);
        const auto back = unpackRgbd(packed);
        // The relative part allows for 8-bit steps in bright light, the fixed 0.002 for values
        // near zero: 200 may be out by 4.002, and 0.02 by 0.0024.
        EXPECT_NEAR(back[0], value, 0.02 * value + 0.002) << value;
        EXPECT_NEAR(back[1], value * 0.5f, 0.03 * value + 0.002) << value;
        // Light up to 1 is stored undivided.
        if (value <= 1.0f) {
            EXPECT_EQ(packed[3], 255);
        }
    }
    const float bright[3] = {1000, 0, 0};
    // Light beyond the range is held at its upper end and does not wrap round or fail.
    EXPECT_NEAR(unpackRgbd(packRgbd(bright))[0], 255.0f, 1e-3);
}

// The light of the test faces (gentle gradients).
ImageBasedLight lightOfTestFaces(int side, int levels, int samples) {
    // The problem text is dropped here, so callers must pass a side, levels and samples that
    // bakeImageBasedLight accepts.
    const TestFaces faces(16, true);
    ImageBasedLightRequest request;
    request.specularSide = side;
    request.levels = levels;
    request.samples = samples;
    return bakeImageBasedLight(linearCubeFromFaces(faces.images()), request).light;
}

// The .gltf as JSON.
nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    // A file that cannot be opened or is not JSON makes parse throw, which fails the calling test.
    return nlohmann::json::parse(in);
}

TEST(IblFiles, GltfNamesTheLightAndItsFlippedRgbdPictures) {
    // An 8-bit panorama's light stays within 1, so each PNG's colour bytes are the light with
    // a gamma of 2.2 (the divisor 255).
    const ImageBasedLight light = lightOfTestFaces(16, 3, 32);
    const auto folder = freshTestFolder("cube_maps");
    // The rotation is a quaternion in the order x, y, z, w: a quarter turn about Y, as sin 45° =
    // cos 45° = 0.7071068.
    writeIblGltf((folder / "sky.gltf").string(), light, {2.0, {0, 0.7071068, 0, 0.7071068}});
    const nlohmann::json gltf = readJson(folder / "sky.gltf");
    EXPECT_EQ(gltf["asset"]["version"], "2.0");
    EXPECT_EQ(gltf["extensionsUsed"][0], "EXT_lights_image_based");
    EXPECT_EQ(
        gltf["scenes"][gltf["scene"].get<int>()]["extensions"]["EXT_lights_image_based"]["light"],
        0);
    const nlohmann::json& ibl = gltf["extensions"]["EXT_lights_image_based"]["lights"][0];
    EXPECT_EQ(ibl["specularImageSize"], 16);
    EXPECT_EQ(ibl["intensity"], 2.0);
    EXPECT_NEAR(ibl["rotation"][1].get<double>(), 0.7071068, 1e-7);
    ASSERT_EQ(ibl["irradianceCoefficients"].size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        ASSERT_EQ(ibl["irradianceCoefficients"][i].size(), 3u);
        // With the Condon–Shortley phase: the m = ±1 coefficients change sign.
        const double sign = i == 1 || i == 3 || i == 5 || i == 7 ? -1.0 : 1.0;
        // The tolerance is scaled by the first coefficient, as the higher ones may be close to
        // zero and a relative tolerance of their own would then be too tight.
        EXPECT_NEAR(ibl["irradianceCoefficients"][i][1].get<double>(),
                    sign * light.irradiance[i][1], 1e-6 * std::fabs(light.irradiance[0][1]));
    }
    EXPECT_EQ(ibl["extras"]["roughness"], (std::vector<double>{0, 0.5, 1}));
    ASSERT_EQ(ibl["specularImages"].size(), 3u);
    for (std::size_t level = 0; level < 3; ++level) {
        ASSERT_EQ(ibl["specularImages"][level].size(), 6u);
        for (std::size_t face = 0; face < 6; ++face) {
            // The entry is an index into the file's images, whose uri is relative to the folder of
            // the .gltf.
            const int index = ibl["specularImages"][level][face];
            const std::string uri = gltf["images"][std::size_t(index)]["uri"];
            const LinearImage& expected = light.specular[level][face];
            const auto read = RawImage::empty();
            readPngFile((folder / uri).string(), RawImage::allocate, read.get());
            const RawImage& picture = *read;
            // Checked first, because the loops below take their bounds from the expected face and
            // index the picture with them.
            ASSERT_EQ(picture.size(), expected.size) << uri;
            const int side = expected.size.width;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    // Blue first; the picture's rows from the bottom are the face's from the
                    // top, so it shows the face upside down.
                    const std::uint8_t* pixel = picture.pixel(x, y);
                    // Packing the expected light again allows an exact comparison of bytes; how
                    // well the packing itself keeps light is the subject of the RGBD test above.
                    const auto rgbd = packRgbd(expected.texel(x, y));
                    ASSERT_EQ(pixel[2], rgbd[0]) << uri << " " << x << "," << y;
                    ASSERT_EQ(pixel[0], rgbd[2]) << uri << " " << x << "," << y;
                }
            }
        }
    }
    // EXT_lights_image_based wants power-of-two pictures.
    EXPECT_THROW(writeIblGltf((folder / "odd.gltf").string(), lightOfTestFaces(12, 3, 4)),
                 ioException);
}

TEST(IblFiles, Ktx2HoldsTheChainWithItsRoughnessAndCoefficients) {
    const ImageBasedLight light = lightOfTestFaces(16, 5, 16);
    const auto file = freshTestFolder("cube_maps") / "sky.ktx2";
    writeIblKtx2(file.string(), light, TexelFormat::Rgba32Float);
    const TextureImages texture = readKtx2File(file.string());
    ASSERT_TRUE(texture.isCube());
    ASSERT_EQ(texture.levelCount(), 5);
    for (std::size_t level = 0; level < 5; ++level) {
        for (std::size_t face = 0; face < 6; ++face) {
            // The float format keeps the texels as they are, so the levels are compared byte for
            // byte.
            EXPECT_EQ(texture.levels[level][face],
                      encodeTexels(light.specular[level][face], TexelFormat::Rgba32Float));
        }
    }
    const std::vector<std::uint8_t> bytes = readWholeFile<std::vector<std::uint8_t>>(file);
    // The header holds the offset of the key/value data at byte 56 and its length at byte 60.
    const std::string data(bytes.begin() + get32(bytes, 56),
                           bytes.begin() + get32(bytes, 56) + get32(bytes, 60));
    // The length is given because the text holds a NUL: 17 characters of key, the NUL and 17 of
    // value make 35. The literal is split because \0 followed directly by the digit 0 would be
    // read as one octal escape.
    EXPECT_NE(data.find(std::string("HalvorenRoughness\0"
                                    "0 0.25 0.5 0.75 1",
                                    35)),
              std::string::npos);
    EXPECT_NE(data.find("HalvorenIrradianceCoefficients"), std::string::npos);
    // Sorted by key: "Halvoren…" before "KTX…".
    EXPECT_LT(data.find("HalvorenRoughness"), data.find("KTXorientation"));
    EXPECT_THROW(
        writeIblKtx2((file.parent_path() / "b.ktx2").string(), light, TexelFormat::Bc1Srgb),
        ioException);
}

} // namespace
