// Every file type written and read back: the texels bit for bit, the 8-bit base level equal
// to the faces, float levels equal to the faces in linear light, block formats within the
// codec's error.
#include "base/io_exception.h"
#include "cube_maps/block_compression.h"
#include "cube_maps/dds_file.h"
#include "cube_maps/ktx1_file.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/linear_cube.h"
#include "cube_maps/texel_encoding.h"
#include "face_store/face_rows.h"
#include "geometry/painted_six_image.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// What the file is written as, which also picks its reader. The two DDS values differ in the
// header kind, the two KTX2 values in whether the levels are compressed.
enum class Container { DdsLegacy, DdsDx10, Ktx1, Ktx2, Ktx2Zstd };

struct RoundTrip {
    const char* name;
    Container container;
    TexelFormat format;
    TextureShape shape;
};

// A row pairs a container with a format its writer accepts; the sRGB formats, for instance, appear
// under the DX10 header and not under the legacy one, whose writer refuses Rgba8Srgb in a test
// below.
const RoundTrip roundTrips[] = {
    {"dds_legacy_rgba8", Container::DdsLegacy, TexelFormat::Rgba8Unorm, TextureShape::Cube},
    {"dds_legacy_rgba16f", Container::DdsLegacy, TexelFormat::Rgba16Float, TextureShape::Cube},
    {"dds_legacy_rgba32f", Container::DdsLegacy, TexelFormat::Rgba32Float, TextureShape::Cube},
    {"dds_legacy_bc1", Container::DdsLegacy, TexelFormat::Bc1Unorm, TextureShape::Cube},
    {"dds_legacy_bc3", Container::DdsLegacy, TexelFormat::Bc3Unorm, TextureShape::Equirect},
    {"dds_rgba8_srgb", Container::DdsDx10, TexelFormat::Rgba8Srgb, TextureShape::Cube},
    {"dds_rgba16f", Container::DdsDx10, TexelFormat::Rgba16Float, TextureShape::Cube},
    {"dds_rgba32f_equirect", Container::DdsDx10, TexelFormat::Rgba32Float, TextureShape::Equirect},
    {"dds_rgb9e5", Container::DdsDx10, TexelFormat::Rgb9e5Float, TextureShape::Cube},
    {"dds_bc1_srgb", Container::DdsDx10, TexelFormat::Bc1Srgb, TextureShape::Cube},
    {"dds_bc3_srgb", Container::DdsDx10, TexelFormat::Bc3Srgb, TextureShape::Cube},
    {"ktx2_rgba8_srgb", Container::Ktx2, TexelFormat::Rgba8Srgb, TextureShape::Cube},
    {"ktx2_rgba16f", Container::Ktx2, TexelFormat::Rgba16Float, TextureShape::Cube},
    {"ktx2_rgba32f", Container::Ktx2, TexelFormat::Rgba32Float, TextureShape::Cube},
    {"ktx2_rgb9e5", Container::Ktx2, TexelFormat::Rgb9e5Float, TextureShape::Cube},
    {"ktx2_bc1_srgb", Container::Ktx2, TexelFormat::Bc1Srgb, TextureShape::Equirect},
    {"ktx2_zstd_rgba8_srgb", Container::Ktx2Zstd, TexelFormat::Rgba8Srgb, TextureShape::Cube},
    {"ktx2_zstd_rgba16f_equirect", Container::Ktx2Zstd, TexelFormat::Rgba16Float,
     TextureShape::Equirect},
    {"ktx2_zstd_rgb9e5", Container::Ktx2Zstd, TexelFormat::Rgb9e5Float, TextureShape::Cube},
    {"dds_r11g11b10f", Container::DdsDx10, TexelFormat::Rg11b10Float, TextureShape::Cube},
    {"ktx2_r11g11b10f", Container::Ktx2, TexelFormat::Rg11b10Float, TextureShape::Cube},
    {"ktx1_rgba8_srgb", Container::Ktx1, TexelFormat::Rgba8Srgb, TextureShape::Cube},
    {"ktx1_rgba8_equirect", Container::Ktx1, TexelFormat::Rgba8Unorm, TextureShape::Equirect},
    {"ktx1_rgba16f", Container::Ktx1, TexelFormat::Rgba16Float, TextureShape::Cube},
    {"ktx1_rgba32f_equirect", Container::Ktx1, TexelFormat::Rgba32Float, TextureShape::Equirect},
    {"ktx1_rgb9e5", Container::Ktx1, TexelFormat::Rgb9e5Float, TextureShape::Cube},
    {"ktx1_r11g11b10f", Container::Ktx1, TexelFormat::Rg11b10Float, TextureShape::Cube},
    {"ktx1_bc1_srgb", Container::Ktx1, TexelFormat::Bc1Srgb, TextureShape::Cube},
    {"ktx1_bc3_equirect", Container::Ktx1, TexelFormat::Bc3Unorm, TextureShape::Equirect},
};

class TextureRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TextureRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTrip& trip = GetParam();
    // An odd side, so that every level but the last has an odd side to filter.
    const TestFaces faces(23);
    const TextureImages texture = makeTexture(faces, trip.format, trip.shape);
    // A cube face goes 23, 11, 5, 2, 1, which is five levels. The equirectangular picture starts
    // at 46 x 23, and its longer side needs one halving more.
    EXPECT_EQ(texture.levelCount(), trip.shape == TextureShape::Cube ? 5 : 6);
    // The file has no extension, so neither writing nor reading can lean on one; the case below
    // names the functions to use.
    const auto file = freshTestFolder("cube_maps") / "sky";
    TextureImages read;
    switch (trip.container) {
    case Container::DdsLegacy:
    case Container::DdsDx10:
        writeDdsFile(file, texture,
                     trip.container == Container::DdsLegacy ? DdsHeaderKind::Legacy
                                                            : DdsHeaderKind::Dx10);
        read = readDdsFile(file);
        break;
    case Container::Ktx2:
    case Container::Ktx2Zstd:
        // The braces fill the writer's options: 9 for the Zstd cases, 0 for the plain ones. Both
        // are read by the same call, which has to learn from the file itself whether to
        // decompress.
        writeKtx2File(file, texture, {trip.container == Container::Ktx2Zstd ? 9 : 0});
        read = readKtx2File(file);
        break;
    case Container::Ktx1:
        writeKtx1File(file, texture);
        read = readKtx1File(file);
        break;
    }
    expectSameTexture(read, texture);
}

INSTANTIATE_TEST_SUITE_P(EveryFileType, TextureRoundTrip, ::testing::ValuesIn(roundTrips),
                         [](const auto& test) { return std::string(test.param.name); });

// The face pixel a texel of the GPU cube's face (+X −X +Y −Y +Z −Z) at level 0 holds, top row
// first: our Right, Left, Up, Down, Front, Back, upright, rows from the bottom.
const std::uint8_t* facePixelOf(const TestFaces& faces, int gpuFace, int x, int y) {
    // Indexed by the GPU's face number, 0 to 5, with no check of the range; the value is the
    // face's index in TestFaces. GPU face 0 (+X) is our Right, at index 3.
    static const std::size_t ours[6] = {3, 2, 4, 5, 0, 1};
    const RawImage& face = faces.face(ours[gpuFace]);
    // Turns the row over, because the texture's rows start at the top and ours at the bottom: with
    // a height of 16, texel row 0 reads pixel row 15.
    return face.pixel(x, face.height - 1 - y);
}

TEST(TextureExport, EightBitBaseLevelHoldsTheFaceBytes) {
    const TestFaces faces(16);
    const TextureImages texture = makeTexture(faces, TexelFormat::Rgba8Srgb);
    for (int face = 0; face < 6; ++face) {
        const auto& image = texture.levels[0][std::size_t(face)];
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Four bytes a texel, rows without padding: x = 3, y = 2 starts at byte 4 * (16 *
                // 2 + 3) = 140.
                const std::uint8_t* texel = &image[std::size_t(4 * (16 * y + x))];
                const std::uint8_t* pixel = facePixelOf(faces, face, x, y);
                // The texel is red first and the face pixel blue first, so channels 0 and 2 change
                // places. Faces have no alpha, and the texture must fill in an opaque one.
                ASSERT_EQ(texel[0], pixel[2]);
                ASSERT_EQ(texel[1], pixel[1]);
                ASSERT_EQ(texel[2], pixel[0]);
                ASSERT_EQ(texel[3], 255);
            }
        }
    }
}

TEST(TextureExport, FloatLevelsAreTheFacesInLinearLight) {
    const TestFaces faces(8);
    struct Tolerance {
        TexelFormat format;
        double relative; // of the texel's largest channel
    };
    // The tolerances are half a step of the coarsest channel: 10 mantissa bits in a half float
    // give 2^-11, 5 bits in the blue of Rg11b10Float give 2^-6. A tolerance of 0 asks 32-bit
    // floats for exact equality.
    for (const Tolerance t :
         {Tolerance{TexelFormat::Rgba32Float, 0.0}, Tolerance{TexelFormat::Rgba16Float, 0x1p-11},
          Tolerance{TexelFormat::Rgb9e5Float, 0x1p-9},
          Tolerance{TexelFormat::Rg11b10Float, 0x1p-6}}) {
        const TextureImages texture = makeTexture(faces, t.format);
        for (int face = 0; face < 6; ++face) {
            const LinearImage decoded =
                decodeTexels(texture.levels[0][std::size_t(face)], t.format, texture.size);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const std::uint8_t* pixel = facePixelOf(faces, face, x, y);
                    const float expected[3] = {srgbToLinear(pixel[2]), srgbToLinear(pixel[1]),
                                               srgbToLinear(pixel[0])};
                    // Shared-exponent texels store their channels at the scale of the largest one,
                    // so the error allowed follows that channel and not each by itself. For a
                    // black pixel the allowance is 0 and the result must be exactly 0.
                    const double largest = std::max({expected[0], expected[1], expected[2]});
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_NEAR(decoded.texel(x, y)[c], expected[c], largest * t.relative)
                            << texelFormatName(t.format);
                    }
                }
            }
        }
    }
}

// Float faces of one light each, far above white on Up: the float formats keep each face's
// light on every level (a uniform face filters to itself), the light cube of the image-based
// light takes it as it is, and 8-bit texels clip it and say so.
TEST(TextureExport, FloatFacesKeepTheirLightAboveWhiteInTheFloatFormats) {
    PaintedSixImage sky({8, 8}, {8, 8}, PixelFormat::rgbFloat32);
    std::vector<float> lights;
    for (const CubeFace face : allCubeFaces) {
        // Each face gets a light of its own, so that a lost or doubled face shows. The values,
        // 30000 included, are exact in half floats and below their largest, 65504, which lets the
        // checks below use plain equality.
        const float light = face == CubeFace::Up ? 30000.0f : 0.25f + float(faceIndex(face));
        lights.push_back(light);
        const FaceWriter rows(sky.face(face));
        for (int y = 0; y < rows.height(); ++y) {
            // The row comes as bytes but holds three floats a pixel, so the count is in floats: 24
            // for a row of 8 pixels.
            std::fill_n(reinterpret_cast<float*>(rows.row(y)), 3 * rows.width(), light);
        }
    }
    // The texture and the light cube may hold the faces in another order than allCubeFaces, so
    // both sides are sorted and compared as sets of lights.
    std::sort(lights.begin(), lights.end());
    const FaceImages faces = sky.faceImages();
    for (const TexelFormat format : {TexelFormat::Rgba32Float, TexelFormat::Rgba16Float}) {
        TextureRequest request;
        request.format = format;
        const TextureOutcome made = textureFromFaces(faces, request);
        ASSERT_EQ(made.problem, "");
        EXPECT_EQ(made.notice, "");
        for (const auto& level : made.texture.levels) {
            std::vector<float> seen;
            for (int face = 0; face < 6; ++face) {
                // The level number is the distance from the first element, which works because the
                // loop takes references into the vector; with copies the subtraction would be
                // meaningless.
                const IntSize size =
                    mipLevelSize(made.texture.size, int(&level - &made.texture.levels[0]));
                const LinearImage decoded = decodeTexels(level[std::size_t(face)], format, size);
                seen.push_back(decoded.texels[0]);
                // Alpha is 1 beside the face's light, so a value may be either of the two. No face
                // has a light of 1, which keeps them apart.
                EXPECT_TRUE(std::all_of(decoded.texels.begin(), decoded.texels.end(), [&](float v) {
                    return v == decoded.texels[0] || v == 1.0f;
                })) << texelFormatName(format);
            }
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, lights) << texelFormatName(format);
        }
    }
    const LinearCube cube = linearCubeFromFaces(faces);
    std::vector<float> cubeLights;
    for (const LinearImage& face : cube) {
        cubeLights.push_back(face.texels[0]);
    }
    std::sort(cubeLights.begin(), cubeLights.end());
    EXPECT_EQ(cubeLights, lights);

    TextureRequest bytes;
    bytes.format = TexelFormat::Rgba8Srgb;
    const TextureOutcome clipped = textureFromFaces(faces, bytes);
    ASSERT_EQ(clipped.problem, "");
    // Clipping is told as a notice, while the problem stays empty: the texture is still made.
    EXPECT_NE(clipped.notice.find("light above white is clipped"), std::string::npos);
}

TEST(TextureExport, BlockFormatsComeBackWithinTheCodecsError) {
    // BC1 and BC3 hold colour as RGB565 end points with interpolated colours between them: a
    // gentle gradient comes back within a few levels on average, a step or two of 5 bits at
    // worst; BC3's alpha of an opaque face comes back exact.
    const TestFaces faces(32, true);
    for (const TexelFormat format : {TexelFormat::Bc1Srgb, TexelFormat::Bc3Srgb}) {
        const TextureImages texture = makeTexture(faces, format);
        for (int face = 0; face < 6; ++face) {
            const Rgba8Image decoded =
                decompressBlocks(texture.levels[0][std::size_t(face)], format, texture.size);
            double errorSum = 0;
            int worst = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const std::uint8_t* texel = &decoded.bytes[std::size_t(4 * (32 * y + x))];
                    const std::uint8_t* pixel = facePixelOf(faces, face, x, y);
                    for (int c = 0; c < 3; ++c) {
                        // The bytes are widened to int so that the difference can go below zero
                        // before abs; 2 - c matches red-first texels with blue-first pixels.
                        const int error = std::abs(int(texel[c]) - int(pixel[2 - c]));
                        errorSum += error;
                        worst = std::max(worst, error);
                    }
                    ASSERT_EQ(texel[3], 255);
                }
            }
            // The mean runs over 32 * 32 * 3 = 3072 channel values of one face, so a single bad
            // face is not hidden by five good ones. One step of 5 bits is about 8 levels of 255,
            // so the worst case of 16 is about two steps.
            EXPECT_LE(errorSum / (32 * 32 * 3), 2.0) << texelFormatName(format);
            EXPECT_LE(worst, 16) << texelFormatName(format);
        }
    }
}

TEST(TextureExport, MipLevelsOfEightBitFormatsAreFilteredInLinearLight) {
    // A face of alternating black and white columns becomes half the light at level 1, which
    // sRGB encodes as 188, not the 128 of averaging the bytes.
    TestFaces faces(4);
    for (std::size_t face = 0; face < 6; ++face) {
        // The cast is allowed because the image itself was not created const. The painting must
        // come before makeTexture: the first call of images() keeps a tiled copy of the faces, and
        // later changes to the pixels would not reach it.
        RawImage& image = const_cast<RawImage&>(faces.face(face));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                std::fill_n(image.pixel(x, y), 3, std::uint8_t(x % 2 == 0 ? 0 : 255));
            }
        }
    }
    const TextureImages texture = makeTexture(faces, TexelFormat::Rgba8Srgb);
    ASSERT_EQ(texture.levelCount(), 3);
    // Each texel of level 1 covers one black and one white column, a linear light of 0.5. Encoded,
    // that is 1.055 * 0.5^(1/2.4) - 0.055 = 0.735, or 188 of 255; the 255 also let through is the
    // alpha.
    for (const std::uint8_t byte : texture.levels[1][0]) {
        EXPECT_TRUE(byte == 188 || byte == 255) << int(byte);
    }
}

TEST(TextureExport, RefusesRequestsItCannotMake) {
    const TestFaces faces(16);
    TextureRequest request;
    request.levels = 6; // a 16-texel side has 5
    EXPECT_NE(textureFromFaces(faces.images(), request).problem, "");
    // The request is reused, so the field refused last goes back to its default of 0 before the
    // next one is set; otherwise a refusal could come from the earlier value. A side of 0 takes
    // the side of the faces.
    request.levels = 0;
    request.side = 16385;
    EXPECT_NE(textureFromFaces(faces.images(), request).problem, "");
    request.side = 0;
    request.format = TexelFormat::Bc4Unorm; // read, not written
    EXPECT_NE(textureFromFaces(faces.images(), request).problem, "");
    // Faces without pixels have to come back as a problem in the outcome too, even with a request
    // that is otherwise all defaults.
    EXPECT_NE(textureFromFaces(FaceImages{}, TextureRequest{}).problem, "");
}

TEST(TextureExport, WritersRefuseTexturesAndFormatsTheirFilesCannotHold) {
    const TestFaces faces(8);
    const auto folder = freshTestFolder("cube_maps");
    const TextureImages srgb = makeTexture(faces, TexelFormat::Rgba8Srgb);
    EXPECT_THROW(writeDdsFile(folder / "a.dds", srgb, DdsHeaderKind::Legacy), ioException);
    TextureImages damaged = srgb;
    // Level 2 of a side of 8 is 2 x 2 texels, so this face falls from 16 bytes to 15. The damage
    // is done to a copy, which leaves srgb whole for the last check.
    damaged.levels[2][3].pop_back();
    EXPECT_THROW(writeDdsFile(folder / "b.dds", damaged, DdsHeaderKind::Dx10), ioException);
    EXPECT_THROW(writeKtx2File(folder / "b.ktx2", damaged), ioException);
    // Nothing is left behind, not even a partial file.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The texture is whole here, so the exception comes from the folder that does not exist: the
    // writer does not create it.
    EXPECT_THROW(writeKtx2File(folder / "missing/c.ktx2", srgb), ioException);
}

TEST(TextureExport, TellsItsProgressFaceByFace) {
    const TestFaces faces(8);
    for (const TextureShape shape : {TextureShape::Cube, TextureShape::Equirect}) {
        TextureRequest request;
        request.shape = shape;
        std::vector<std::pair<int, int>> told;
        // The callback appends to a local vector without a lock, so it relies on the calls not
        // overlapping and on none coming after textureFromFaces returns.
        request.progress = [&](int done, int total) { told.emplace_back(done, total); };
        ASSERT_EQ(textureFromFaces(faces.images(), request).problem, "");
        const int total = shape == TextureShape::Cube ? 6 : 1;
        ASSERT_EQ(int(told.size()), total);
        for (int i = 0; i < total; ++i) {
            // The count starts at 1 and ends at the total: (1, 6) to (6, 6) for a cube, just (1,
            // 1) for the single equirectangular picture. The size is asserted first, so the index
            // stays in range.
            EXPECT_EQ(told[std::size_t(i)], std::make_pair(i + 1, total));
        }
    }
}

} // namespace
