// The KTX2 writer fills the descriptor and the key/value data as the format's rules ask; the
// reader refuses damaged and hostile files with a reason, before it allocates.
#include "base/io_exception.h"
#include "cube_maps/ktx2_file.h"
#include "test_textures.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <cstring>
#include <functional>

namespace {

// Writes a small cube as KTX2, reads the bytes back and checks them against the offsets and values
// the format prescribes, or damages them and expects the parser to refuse them. The header's words
// lead to everything else: the level index begins at byte 80 with 24 bytes a level, and the words
// at 48 and 56 give the places of the descriptor and the key/value data. Levels are stored plain
// when zstdLevel is 0 and as Zstandard frames in the tests that pass a higher one. The refusal
// cases choose between the two for each kind of damage.
std::vector<std::uint8_t> writtenKtx2(TexelFormat format, int zstdLevel = 0, int side = 8) {
    const TestFaces faces(side);
    const auto file = freshTestFolder("cube_maps") / "sky.ktx2";
    writeKtx2File(file, makeTexture(faces, format), {zstdLevel});
    return readWholeFile<std::vector<std::uint8_t>>(file);
}

TEST(Ktx2File, LaysOutLevelsSmallestFirstAlignedAndCovered) {
    for (const TexelFormat format :
         {TexelFormat::Rgba8Srgb, TexelFormat::Rgba32Float, TexelFormat::Bc3Srgb}) {
        const std::vector<std::uint8_t> bytes = writtenKtx2(format, 0, 16);
        ASSERT_EQ(get32(bytes, 36), 6u); // faceCount
        ASSERT_EQ(get32(bytes, 40), 5u); // levelCount
        EXPECT_EQ(get32(bytes, 32), 0u); // not an array
        EXPECT_EQ(get32(bytes, 44), 0u);
        // The alignment is the least common multiple of 4 and the bytes of a texel or block: 4 for
        // RGBA8, 16 for four floats and for a BC3 block.
        const std::size_t alignment = format == TexelFormat::Rgba32Float ? 16
                                      : format == TexelFormat::Bc3Srgb   ? 16
                                                                         : 4;
        // Moves from the end of the file towards its start as the level number rises, because the
        // smallest level is stored first.
        std::uint64_t end = bytes.size();
        for (std::size_t level = 0; level < 5; ++level) {
            // An index entry is three 64-bit numbers: offset, stored length and uncompressed
            // length.
            const std::uint64_t offset = get64(bytes, 80 + 24 * level);
            const std::uint64_t length = get64(bytes, 88 + 24 * level);
            EXPECT_EQ(offset % alignment, 0u);
            // Without supercompression the stored and the uncompressed length are the same.
            EXPECT_EQ(length, get64(bytes, 96 + 24 * level));
            // Level 0 ends the file; each smaller level ends at most a padding before the next.
            EXPECT_LE(offset + length, end);
            // Together with the line above this keeps the gap between 0 and alignment − 1 bytes,
            // so levels neither overlap nor leave room for more than padding.
            EXPECT_GT(offset + length + alignment, end);
            end = offset;
        }
        // The descriptor: its total size twice, then the key/value data right after it.
        const std::uint32_t dfdOffset = get32(bytes, 48);
        EXPECT_EQ(get32(bytes, dfdOffset), get32(bytes, 52));
        EXPECT_EQ(get32(bytes, 56), dfdOffset + get32(bytes, 52));
    }
}

TEST(Ktx2File, DescribesTheFormatAsTheDataFormatRulesDo) {
    // What the header and descriptor must say for one format. bytesPlane0 is the size of a texel,
    // or of a whole block for the BC formats: 4 for RGBA8, 8 for BC1, 16 for BC3.
    struct Expected {
        TexelFormat format;
        std::uint32_t vkFormat;
        std::uint32_t typeSize;
        std::uint8_t model, transfer, bytesPlane0;
        std::size_t samples;
    };
    // RGB9E5 has six samples because each of its three channels is described twice, by its own
    // mantissa and by the shared exponent.
    const Expected cases[] = {
        {TexelFormat::Rgba8Srgb, 43, 1, 1, 2, 4, 4},
        {TexelFormat::Rgba16Float, 97, 2, 1, 1, 8, 4},
        {TexelFormat::Rgba32Float, 109, 4, 1, 1, 16, 4},
        {TexelFormat::Rgb9e5Float, 123, 4, 1, 1, 4, 6},
        {TexelFormat::Bc1Srgb, 134, 1, 128, 2, 8, 1},
        {TexelFormat::Bc3Srgb, 138, 1, 130, 2, 16, 2},
    };
    for (const Expected& e : cases) {
        const std::vector<std::uint8_t> bytes = writtenKtx2(e.format);
        EXPECT_EQ(get32(bytes, 12), e.vkFormat);
        EXPECT_EQ(get32(bytes, 16), e.typeSize);
        const std::size_t dfd = get32(bytes, 48);
        // 4 bytes of total size, 24 of block header and 16 for each sample: 92 for four samples.
        EXPECT_EQ(get32(bytes, dfd), 28 + 16 * e.samples);
        EXPECT_EQ(get32(bytes, dfd + 4), 0u);                               // Khronos, basic
        // The upper half is the block's size without the total-size word in front, so 88 where the
        // total is 92.
        EXPECT_EQ(get32(bytes, dfd + 8), 2u | (24 + 16 * e.samples) << 16); // version 2
        EXPECT_EQ(bytes[dfd + 12], e.model);
        EXPECT_EQ(bytes[dfd + 13], 1); // BT.709 primaries
        EXPECT_EQ(bytes[dfd + 14], e.transfer);
        EXPECT_EQ(bytes[dfd + 20], e.bytesPlane0);
    }
    // RGBA8 sRGB: alpha is channel 15 with the linear qualifier, 8 bits at bit 24.
    const std::vector<std::uint8_t> srgb = writtenKtx2(TexelFormat::Rgba8Srgb);
    // Alpha is the fourth sample, so the 28 bytes before the samples and three samples of 16 are
    // skipped.
    const std::size_t alpha = get32(srgb, 48) + 28 + 3 * 16;
    // Bit lengths are stored less one, so 8 bits appear as 7; below, 9 bits appear as 8 and 5 bits
    // as 4.
    EXPECT_EQ(get32(srgb, alpha), 24u | 7u << 16 | (15u | 0x10u) << 24);
    EXPECT_EQ(get32(srgb, alpha + 12), 255u);
    // RGB9E5: red's mantissa (9 bits at 0, 1.0 = 8448) and its exponent (5 bits at 27, bias 15).
    const std::vector<std::uint8_t> shared = writtenKtx2(TexelFormat::Rgb9e5Float);
    const std::size_t red = get32(shared, 48) + 28;
    EXPECT_EQ(get32(shared, red), 0u | 8u << 16 | 0u << 24);
    EXPECT_EQ(get32(shared, red + 12), 8448u);
    // The exponent is the next sample, 16 bytes on; its lower and upper values follow 8 and 12
    // bytes into it, at red + 24 and red + 28.
    EXPECT_EQ(get32(shared, red + 16), 27u | 4u << 16 | 0x20u << 24);
    EXPECT_EQ(get32(shared, red + 24), 15u);
    EXPECT_EQ(get32(shared, red + 28), 31u);
}

TEST(Ktx2File, KeyValueDataHoldsTheOrientationAndTheWriterSorted) {
    const std::vector<std::uint8_t> bytes = writtenKtx2(TexelFormat::Rgba8Srgb);
    const std::size_t at = get32(bytes, 56);
    const std::string data(bytes.begin() + std::ptrdiff_t(at),
                           bytes.begin() + std::ptrdiff_t(at + get32(bytes, 60)));
    // 14 characters of key, 2 of value and a NUL after each make 18; the length does not count its
    // own four bytes or the padding.
    EXPECT_EQ(get32(bytes, at), 18u); // "KTXorientation\0rd\0"
    // The explicit lengths keep the NULs inside the compared text; a plain literal would end at
    // the first.
    EXPECT_EQ(data.substr(4, 18), std::string("KTXorientation\0rd\0", 18));
    EXPECT_NE(data.find(std::string("KTXwriter\0Halvoren", 18)), std::string::npos);
    EXPECT_LT(data.find("KTXorientation"), data.find("KTXwriter"));
    EXPECT_EQ(data.size() % 4, 0u);
}

TEST(Ktx2File, ZstandardLevelsAreFramesOfTheLevelsBytes) {
    const std::vector<std::uint8_t> plain = writtenKtx2(TexelFormat::Rgba16Float);
    const std::vector<std::uint8_t> packed = writtenKtx2(TexelFormat::Rgba16Float, 19);
    EXPECT_EQ(get32(packed, 44), 2u);
    for (std::size_t level = 0; level < 4; ++level) {
        // The uncompressed length from the index sizes the buffer, so a wrong one would show in
        // the size compared below.
        const std::uint64_t length = get64(packed, 96 + 24 * level);
        std::vector<std::uint8_t> inflated(length);
        // On failure ZSTD_decompress returns an error code in place of a size, which cannot equal
        // the length, so the one assertion covers both cases.
        const std::size_t size = ZSTD_decompress(inflated.data(), inflated.size(),
                                                 packed.data() + get64(packed, 80 + 24 * level),
                                                 get64(packed, 88 + 24 * level));
        ASSERT_EQ(size, length);
        // The uncompressed file is the reference. Offsets differ between the two files, so each is
        // read through its own level index.
        EXPECT_EQ(
            0, std::memcmp(inflated.data(), plain.data() + get64(plain, 80 + 24 * level), length));
    }
}

// One way to damage a file. zstdLevel chooses the file to start from, as some damage only matters
// to compressed levels. The unnamed namespace keeps this type apart from others of the same name
// in the test program.
struct Spoiled {
    const char* name;
    int zstdLevel;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* reason;
};

// The cube has side 8, so its index of four levels ends at byte 80 + 96 = 176 and a cut at 100
// falls inside it. The offset near 2^64 is chosen to wrap: adding level 1's 384 bytes gives 368,
// which would look as if it lay inside the file. Losing the last byte hits level 0, since the
// largest level is stored last.
const Spoiled spoiledFiles[] = {
    {"not_ktx2", 0, [](auto& b) { b[1] = 'Q'; }, "not a KTX 2.0 file"},
    {"header_cut", 0, [](auto& b) { b.resize(60); }, "shorter than a KTX2 header"},
    {"level_index_cut", 0, [](auto& b) { b.resize(100); }, "inside its level index"},
    {"cut_by_a_byte", 0, [](auto& b) { b.pop_back(); }, "level 0 lies outside the file"},
    {"level_offset_past_end", 0, [](auto& b) { put64(b, 80 + 24, 0xfffffffffffffff0u); },
     "level 1 lies outside"},
    {"level_length_past_end", 0, [](auto& b) { put64(b, 88, 0xffffffffu); }, "lies outside"},
    {"level_length_wrong", 0, [](auto& b) { put64(b, 88 + 48, get64(b, 88 + 48) - 4); },
     "level 2 gives"},
    {"uncompressed_length_wrong", 9, [](auto& b) { put64(b, 96, 1u << 30); }, "level 0 gives"},
    {"unknown_vkformat", 0, [](auto& b) { put32(b, 12, 1000); }, "VkFormat 1000"},
    {"basislz", 0, [](auto& b) { put32(b, 44, 1); }, "scheme 1 cannot be undone"},
    {"zlib", 0, [](auto& b) { put32(b, 44, 3); }, "scheme 3 cannot be undone"},
    {"volume", 0, [](auto& b) { put32(b, 28, 4); }, "volume"},
    {"array", 0, [](auto& b) { put32(b, 32, 2); }, "arrays"},
    {"three_faces", 0, [](auto& b) { put32(b, 36, 3); }, "1 or 6 faces"},
    {"huge_width", 0, [](auto& b) { put32(b, 20, 0x40000000); }, "outside 1 to"},
    {"no_height", 0, [](auto& b) { put32(b, 24, 0); }, "outside 1 to"},
    {"more_levels_than_size", 0, [](auto& b) { put32(b, 40, 9); }, "mip levels"},
    {"dfd_past_end", 0, [](auto& b) { put32(b, 48, 0xfffffff0u); }, "data format descriptor"},
    {"dfd_total_size_wrong", 0, [](auto& b) { put32(b, get32(b, 48), 12); },
     "data format descriptor"},
    {"kvd_past_end", 0, [](auto& b) { put32(b, 60, 0x7fffffff); }, "key/value data lies"},
    {"kvd_entry_too_long", 0, [](auto& b) { put32(b, get32(b, 56), 0x1000); }, "runs past"},
    {"orientation_ru", 0, [](auto& b) { b[get32(b, 56) + 4 + 15 + 1] = 'u'; },
     "orientation \"ru\""},
    {"zstd_garbage", 9, [](auto& b) { b[get64(b, 80)] ^= 0xff; }, "Zstandard"},
};

// Adds nothing to the base class; it only ties the table's type to the test below.
class Ktx2Refusal : public ::testing::TestWithParam<Spoiled> {};

TEST_P(Ktx2Refusal, SaysWhy) {
    const Spoiled& spoiled = GetParam();
    std::vector<std::uint8_t> bytes = writtenKtx2(TexelFormat::Rgba8Srgb, spoiled.zstdLevel);
    // The undamaged file must parse first, at the same Zstandard level, or a refusal would say
    // nothing about the edit.
    ASSERT_NO_THROW(parseKtx2(bytes, "sky.ktx2"));
    spoiled.spoil(bytes);
    try {
        parseKtx2(bytes, "sky.ktx2");
        FAIL() << "read a spoiled file";
    } catch (const ioException& error) {
        EXPECT_EQ(error.kind(), ioException::Reading);
        // Looks for a part of the message, so its other words may change without breaking the
        // case.
        EXPECT_NE(std::string(error.what()).find(spoiled.reason), std::string::npos)
            << error.what();
    }
}

// Names each case after its table entry, so that a failure shows which damage went unnoticed.
INSTANTIATE_TEST_SUITE_P(SpoiledFields, Ktx2Refusal, ::testing::ValuesIn(spoiledFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Ktx2File, RefusesATextureBeyondTheByteLimitBeforeInflatingIt) {
    const std::vector<std::uint8_t> bytes = writtenKtx2(TexelFormat::Rgba32Float, 9, 64);
    // Uncompressed, the six faces of level 0 alone take 6 × 64 × 64 × 16 = 393216 bytes, well over
    // the limit given here.
    EXPECT_THROW(parseKtx2(bytes, "sky.ktx2", 100000), ioException);
    EXPECT_NO_THROW(parseKtx2(bytes, "sky.ktx2"));
}

} // namespace
