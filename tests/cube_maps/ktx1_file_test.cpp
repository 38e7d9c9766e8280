// KTX 1 files as engines write their cubes: the reader takes the internal format, refuses
// damaged and hostile files with a reason before it allocates, and puts a 2D texture's rows
// top first whichever way the file stores them.
#include "base/io_exception.h"
#include "cube_maps/ktx1_file.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes a small texture as KTX 1, reads the bytes back, and then checks fields at fixed offsets
// or edits the bytes and parses them again. The edits rely on the exact layout the writer gives: a
// 64-byte header, one key/value entry, then the levels from the largest down, each behind its own
// size word. A change to what the writer puts into the key/value data therefore moves the offsets
// used throughout. The refusal cases share one parameterised test, which spoils a good file and
// looks for the reason in the exception.
std::vector<std::uint8_t> writtenKtx1(TexelFormat format, TextureShape shape = TextureShape::Cube,
                                      int side = 8) {
    const TestFaces faces(side);
    const auto file = freshTestFolder("cube_maps") / "sky.ktx";
    writeKtx1File(file, makeTexture(faces, format, shape));
    return readWholeFile<std::vector<std::uint8_t>>(file);
}

// The key/value data written is one entry, KTXorientation "S=r,T=d"; the levels follow it.
constexpr std::size_t keyValueBytes = 4 + 24;
// 64 + 28 = 92. The entry is a 4-byte length, the 15 bytes of the key with its NUL and the 8 of
// the value with its NUL, 23 bytes padded to 24. The size word of level 0 stands at this offset.
constexpr std::size_t firstLevel = 64 + keyValueBytes;

TEST(Ktx1File, HeaderNamesTheGlFormatAndEachLevelItsFaceBytes) {
    const std::vector<std::uint8_t> bytes = writtenKtx1(TexelFormat::Rgba16Float);
    EXPECT_EQ(get32(bytes, 12), 0x04030201u);
    EXPECT_EQ(get32(bytes, 16), 0x140Bu); // GL_HALF_FLOAT
    EXPECT_EQ(get32(bytes, 20), 2u);
    EXPECT_EQ(get32(bytes, 24), 0x1908u); // GL_RGBA
    EXPECT_EQ(get32(bytes, 28), 0x881Au); // GL_RGBA16F
    EXPECT_EQ(get32(bytes, 52), 6u);
    // A side of 8 gives the levels 8, 4, 2 and 1.
    EXPECT_EQ(get32(bytes, 56), 4u);
    EXPECT_EQ(get32(bytes, 60), keyValueBytes);
    // A cube's image size is one face's bytes: 8 × 8 × 8 at level 0.
    EXPECT_EQ(get32(bytes, firstLevel), 512u);
    // Level 1 follows the size word and six faces of level 0; its own face is 4 × 4 texels of 8
    // bytes, 128 in all.
    EXPECT_EQ(get32(bytes, firstLevel + 4 + 6 * 512), 128u);
}

TEST(Ktx1File, ReadsTheFormatFromTheInternalFormatAlone) {
    // cmgen writes GL_R11F_G11F_B10F into glType and glFormat and a glTypeSize of 1.
    std::vector<std::uint8_t> bytes = writtenKtx1(TexelFormat::Rg11b10Float);
    put32(bytes, 16, 0x8C3A);
    put32(bytes, 20, 1);
    put32(bytes, 24, 0x8C3A);
    const TextureImages texture = parseKtx1(bytes, "sky.ktx");
    EXPECT_EQ(texture.format, TexelFormat::Rg11b10Float);
    EXPECT_TRUE(texture.isCube());
}

TEST(Ktx1File, TwoDimensionalRowsComeTopFirstWhicheverWayTheyAreStored) {
    const std::vector<std::uint8_t> topFirst =
        writtenKtx1(TexelFormat::Rgba8Srgb, TextureShape::Equirect);
    const TextureImages written = parseKtx1(topFirst, "sky.ktx");
    const std::size_t rowBytes = std::size_t(written.size.width) * 4;
    // The same file saying its rows run upwards ("S=r,T=u"), and without the key, which for a
    // 2D texture means GL's bottom row first.
    std::vector<std::uint8_t> upwards = topFirst;
    // Skips the header, the entry's length and the key with its NUL, then six characters of
    // "S=r,T=d" to reach the 'd'.
    upwards[64 + 4 + 15 + 6] = 'u';
    std::vector<std::uint8_t> unsaid = topFirst;
    // The length and the bytes must go together: with only one of them changed, the reader would
    // look for level 0's size word in the wrong place.
    put32(unsaid, 60, 0);
    unsaid.erase(unsaid.begin() + 64, unsaid.begin() + std::ptrdiff_t(firstLevel));
    for (const auto* bytes : {&upwards, &unsaid}) {
        const TextureImages flipped = parseKtx1(*bytes, "sky.ktx");
        const auto& image = flipped.levels[0][0];
        const auto& original = written.levels[0][0];
        const std::size_t rows = image.size() / rowBytes;
        for (std::size_t row = 0; row < rows; ++row) {
            // Row 0 must equal the last row of the other image, row 1 the one before it, and so
            // on.
            ASSERT_TRUE(std::equal(image.begin() + std::ptrdiff_t(row * rowBytes),
                                   image.begin() + std::ptrdiff_t((row + 1) * rowBytes),
                                   original.begin() + std::ptrdiff_t((rows - 1 - row) * rowBytes)))
                << "row " << row;
        }
    }
    // A cube without the key is taken as GL lays cube maps out: as written.
    std::vector<std::uint8_t> cube = writtenKtx1(TexelFormat::Rgba8Srgb);
    // Parsed before the edits below, since they change the same vector.
    const TextureImages asWritten = parseKtx1(cube, "sky.ktx");
    put32(cube, 60, 0);
    cube.erase(cube.begin() + 64, cube.begin() + std::ptrdiff_t(firstLevel));
    expectSameTexture(parseKtx1(cube, "sky.ktx"), asWritten);
}

// One way to damage a file. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores; the reason need only be a part of the message.
struct Spoiled {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* reason;
};

// Each entry edits an RGBA8 cube of side 8, whose faces take 256, 64, 16 and 4 bytes. Losing the
// last byte therefore hits level 3, five levels are one too many, and a cut after 4 + 6 × 256
// bytes of level data leaves level 1 without even its size word.
const Spoiled spoiledFiles[] = {
    {"not_ktx", [](auto& b) { b[5] = '2'; }, "not a KTX 1 file"},
    {"header_cut", [](auto& b) { b.resize(50); }, "shorter than a KTX header"},
    {"big_endian", [](auto& b) { put32(b, 12, 0x01020304); }, "big-endian"},
    {"endianness_damaged", [](auto& b) { put32(b, 12, 7); }, "endianness"},
    {"unknown_format", [](auto& b) { put32(b, 28, 0x8051); }, "0x8051 is not supported"},
    {"volume", [](auto& b) { put32(b, 44, 4); }, "volume"},
    {"array", [](auto& b) { put32(b, 48, 2); }, "arrays"},
    {"three_faces", [](auto& b) { put32(b, 52, 3); }, "1 or 6 faces"},
    {"huge_width", [](auto& b) { put32(b, 36, 0x40000000); }, "outside 1 to"},
    {"no_height", [](auto& b) { put32(b, 40, 0); }, "outside 1 to"},
    {"not_square", [](auto& b) { put32(b, 40, 4); }, "not square"},
    {"more_levels_than_size", [](auto& b) { put32(b, 56, 5); }, "mip levels"},
    {"key_values_past_end", [](auto& b) { put32(b, 60, 0x7ffffff0); }, "key/value data runs"},
    {"key_value_entry_too_long", [](auto& b) { put32(b, 64, 0x1000); }, "runs past"},
    {"orientation_leftwards", [](auto& b) { b[64 + 4 + 15 + 2] = 'l'; }, "right to left"},
    {"image_size_wrong", [](auto& b) { put32(b, firstLevel, 0xfffffff0u); }, "level 0 gives"},
    {"cut_inside_a_face", [](auto& b) { b.resize(firstLevel + 4 + 100); }, "level 0 runs past"},
    {"cut_by_a_byte", [](auto& b) { b.pop_back(); }, "level 3 runs past"},
    {"cut_before_a_level", [](auto& b) { b.resize(firstLevel + 4 + 6 * 256); },
     "ends before level 1"},
};

class Ktx1Refusal : public ::testing::TestWithParam<Spoiled> {};

TEST_P(Ktx1Refusal, SaysWhy) {
    const Spoiled& spoiled = GetParam();
    std::vector<std::uint8_t> bytes = writtenKtx1(TexelFormat::Rgba8Srgb);
    // Shows that the file is readable before it is spoiled, so that the refusal below can only
    // come from the edit.
    ASSERT_NO_THROW(parseKtx1(bytes, "sky.ktx"));
    spoiled.spoil(bytes);
    try {
        parseKtx1(bytes, "sky.ktx");
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "read a spoiled file";
    } catch (const ioException& error) {
        EXPECT_EQ(error.kind(), ioException::Reading);
        EXPECT_NE(std::string(error.what()).find(spoiled.reason), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(SpoiledFields, Ktx1Refusal, ::testing::ValuesIn(spoiledFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Ktx1File, RefusesATextureBeyondTheByteLimitBeforeCopyingIt) {
    const std::vector<std::uint8_t> bytes =
        writtenKtx1(TexelFormat::Rgba32Float, TextureShape::Cube, 64);
    // Level 0 takes 64 × 64 × 16 = 65536 bytes a face: one face is below the limit of 100000, but
    // six are 393216. The second call shows that the default limit lets the same file through.
    EXPECT_THROW(parseKtx1(bytes, "sky.ktx", 100000), ioException);
    EXPECT_NO_THROW(parseKtx1(bytes, "sky.ktx"));
}

} // namespace
