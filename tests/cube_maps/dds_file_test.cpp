// The DDS reader refuses damaged and hostile files with a reason, before it allocates, and
// reads the legacy layouts other tools write.
#include "base/io_exception.h"
#include "cube_maps/dds_file.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A written 8 × 8 cube with its chain, as bytes.
std::vector<std::uint8_t> writtenDds(TexelFormat format, DdsHeaderKind kind) {
    const TestFaces faces(8);
    const auto file = freshTestFolder("cube_maps") / "sky.dds";
    writeDdsFile(file, makeTexture(faces, format), kind);
    return readWholeFile<std::vector<std::uint8_t>>(file);
}

// One way to damage a good file. The kind picks which header the file is written with before spoil
// edits its bytes in place; the edit may shorten them too. The reason is a fragment the error text
// must contain, and the name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Spoiled {
    const char* name;
    DdsHeaderKind kind;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* reason;
};

// Offsets count from the start of the file: 4 bytes of magic, the 124-byte header, then for Dx10 a
// further 20 bytes from 128 to 148, so a cut at 140 falls inside them. An 8 × 8 texture has four
// levels (8, 4, 2, 1), which makes 5 the smallest count too many. 0x7c00 sets five of the six face
// bits.
const Spoiled spoiledFiles[] = {
    {"cut_by_a_byte", DdsHeaderKind::Dx10, [](auto& b) { b.pop_back(); }, "ends before its images"},
    {"header_only", DdsHeaderKind::Legacy, [](auto& b) { b.resize(100); }, "shorter than a DDS"},
    {"dx10_header_cut", DdsHeaderKind::Dx10, [](auto& b) { b.resize(140); }, "inside the DX10"},
    {"not_dds", DdsHeaderKind::Legacy, [](auto& b) { b[0] = 'X'; }, "not a DDS file"},
    {"header_size", DdsHeaderKind::Legacy, [](auto& b) { put32(b, 4, 100); }, "wrong size"},
    {"zero_width", DdsHeaderKind::Legacy, [](auto& b) { put32(b, 16, 0); }, "outside 1 to"},
    {"huge_height", DdsHeaderKind::Legacy, [](auto& b) { put32(b, 12, 0x7fffffff); },
     "outside 1 to"},
    {"more_mips_than_size", DdsHeaderKind::Legacy, [](auto& b) { put32(b, 28, 5); }, "mip levels"},
    {"mip_count_huge", DdsHeaderKind::Dx10, [](auto& b) { put32(b, 28, 0xffffffff); },
     "mip levels"},
    {"volume", DdsHeaderKind::Legacy, [](auto& b) { put32(b, 112, 0x200000); }, "volume"},
    {"cube_lacks_a_face", DdsHeaderKind::Legacy, [](auto& b) { put32(b, 112, 0x200 | 0x7c00); },
     "lacks faces"},
    {"cube_not_square", DdsHeaderKind::Dx10, [](auto& b) { put32(b, 16, 4); }, "not square"},
    {"unknown_fourcc", DdsHeaderKind::Legacy,
     [](auto& b) {
         // The legacy RGBA8 file describes its pixels by masks, so the flag has to say FourCC
         // before the code at 84 counts; its bytes spell PXT1.
         put32(b, 80, 0x4);
         put32(b, 84, 0x31545850);
     },
     "FourCC"},
    {"odd_masks", DdsHeaderKind::Legacy, [](auto& b) { put32(b, 92, 0x00ff00ff); },
     "pixel format is not supported"},
    {"unknown_dxgi", DdsHeaderKind::Dx10, [](auto& b) { put32(b, 128, 98); }, "DXGI format 98"},
    {"texture_3d", DdsHeaderKind::Dx10, [](auto& b) { put32(b, 132, 4); }, "2D textures"},
    {"array", DdsHeaderKind::Dx10, [](auto& b) { put32(b, 140, 2); }, "arrays"},
};

class DdsRefusal : public ::testing::TestWithParam<Spoiled> {};

TEST_P(DdsRefusal, SaysWhy) {
    const Spoiled& spoiled = GetParam();
    // The format follows the header kind: the legacy entries that touch masks need a file that has
    // them.
    std::vector<std::uint8_t> bytes = writtenDds(
        spoiled.kind == DdsHeaderKind::Dx10 ? TexelFormat::Rgba16Float : TexelFormat::Rgba8Unorm,
        spoiled.kind);
    spoiled.spoil(bytes);
    try {
        parseDds(bytes, "sky.dds");
        FAIL() << "read a spoiled file";
    } catch (const ioException& error) {
        EXPECT_EQ(error.kind(), ioException::Reading);
        EXPECT_NE(std::string(error.what()).find(spoiled.reason), std::string::npos)
            << error.what();
        // rfind from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("IO Error reading sky.dds: ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(SpoiledFields, DdsRefusal, ::testing::ValuesIn(spoiledFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DdsFile, RefusesATextureBeyondTheByteLimitBeforeReadingIt) {
    const std::vector<std::uint8_t> bytes =
        writtenDds(TexelFormat::Rgba32Float, DdsHeaderKind::Dx10);
    // At 16 bytes a texel the first 8 × 8 face alone takes 1024 bytes, already over the limit of
    // 1000.
    EXPECT_THROW(parseDds(bytes, "sky.dds", 1000), ioException);
    // The same bytes pass under the default limit, so nothing but the limit caused the refusal.
    EXPECT_NO_THROW(parseDds(bytes, "sky.dds"));
}

TEST(DdsFile, ReadsLegacyLayoutsOfWholeBytes) {
    // A 2 × 1 texture of 24-bit R, G, B bytes (masks red 0xff, blue 0xff0000) without alpha.
    std::vector<std::uint8_t> bytes(128 + 6);
    put32(bytes, 0, 0x20534444);
    put32(bytes, 4, 124);
    // These flags do not announce a mip count, and the count at 28 stays zero; the reader must
    // still report one level. The pitch at 20 is left zero as well.
    put32(bytes, 8, 0x100f);
    put32(bytes, 12, 1);
    put32(bytes, 16, 2);
    put32(bytes, 76, 32);
    // Uncompressed RGB without the alpha flag, hence the 255 filled in for each texel below.
    put32(bytes, 80, 0x40);
    put32(bytes, 88, 24);
    put32(bytes, 92, 0x0000ff);
    put32(bytes, 96, 0x00ff00);
    put32(bytes, 100, 0xff0000);
    put32(bytes, 108, 0x1000);
    const std::uint8_t texels[6] = {10, 20, 30, 40, 50, 60};
    std::copy(texels, texels + 6, bytes.begin() + 128);
    const TextureImages texture = parseDds(bytes, "rgb.dds");
    EXPECT_EQ(texture.format, TexelFormat::Rgba8Unorm);
    EXPECT_EQ(texture.levelCount(), 1);
    EXPECT_EQ(texture.faceCount, 1);
    EXPECT_EQ(texture.levels[0][0], (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(DdsFile, LegacyRgbaIsStoredAsBlueGreenRedAlpha) {
    const std::vector<std::uint8_t> bytes =
        writtenDds(TexelFormat::Rgba8Unorm, DdsHeaderKind::Legacy);
    const TextureImages texture = parseDds(bytes, "sky.dds");
    // The first texel of +X (our Right face's top left) as the file stores it.
    const auto& texel = texture.levels[0][0];
    // A legacy file has no DX10 header, so its texels begin at 128. Reading swaps red and blue
    // back: file byte 0 is the parsed texel's channel 2.
    EXPECT_EQ(bytes[128], texel[2]);
    EXPECT_EQ(bytes[129], texel[1]);
    EXPECT_EQ(bytes[130], texel[0]);
    EXPECT_EQ(bytes[131], 255);
}

TEST(DdsFile, ReportsAFileThatIsMissingOrEmpty) {
    const auto folder = freshTestFolder("cube_maps");
    EXPECT_THROW(readDdsFile(folder / "missing.dds"), ioException);
    // Opening and closing the stream leaves a file of zero bytes, a different case from the
    // missing one above.
    std::ofstream(folder / "empty.dds").close();
    try {
        readDdsFile(folder / "empty.dds");
        FAIL();
    } catch (const ioException& error) {
        EXPECT_NE(std::string(error.what()).find("empty"), std::string::npos);
    }
}

} // namespace
