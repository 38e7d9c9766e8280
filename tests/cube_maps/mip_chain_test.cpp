/*
 * Checks the mip filter against sums worked out by hand, against a quantity that must not change,
 * and against itself on other paths. Small images with known texels pin the level sizes and the
 * weights. Seeded random images then go down a whole chain, where each channel's average has to
 * stay that of the base. The last two tests compare texels for exact equality, between one thread
 * and eight and between an 8-bit image and its linear copy.
 */
#include "cube_maps/mip_chain.h"
#include "cube_maps/texel_encoding.h"
#include "cube_maps/texture_images.h"

#include <gtest/gtest.h>

#include <random>

namespace {

LinearImage filled(IntSize size, std::uint32_t seed) {
    LinearImage image(size);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 4.0f);
    for (float& texel : image.texels) {
        texel = value(random);
    }
    return image;
}

// Texels lie interleaved in fours, so the walk starts at the channel and steps by four. The sum is
// kept in double so that adding many floats does not blur the comparison; the image must have at
// least one texel.
double channelAverage(const LinearImage& image, int channel) {
    double sum = 0;
    for (std::size_t i = std::size_t(channel); i < image.texels.size(); i += 4) {
        sum += image.texels[i];
    }
    return sum / double(image.texels.size() / 4);
}

TEST(MipChain, LevelSizesHalveDownToOne) {
    EXPECT_EQ(fullMipLevelCount({256, 256}), 9);
    EXPECT_EQ(fullMipLevelCount({1, 1}), 1);
    EXPECT_EQ(fullMipLevelCount({300, 17}), 9);
    // Each side is halved and rounded down by itself and stops at 1: at level 5, 300 gives 9 while
    // 17 would give 0 and is held at 1. The longer side therefore sets the level count.
    EXPECT_EQ(mipLevelSize({300, 17}, 1), (IntSize{150, 8}));
    EXPECT_EQ(mipLevelSize({300, 17}, 5), (IntSize{9, 1}));
    EXPECT_EQ(mipLevelSize({300, 17}, 8), (IntSize{1, 1}));
}

TEST(MipChain, EvenSidesAverageEachTwoByTwoBlock) {
    LinearImage image({2, 2});
    const float values[4] = {1.0f, 2.0f, 3.0f, 10.0f};
    for (int i = 0; i < 4; ++i) {
        std::fill_n(image.texels.data() + 4 * i, 4, values[i]);
    }
    const LinearImage next = nextMipLevel(image, 1);
    ASSERT_EQ(next.size, (IntSize{1, 1}));
    EXPECT_FLOAT_EQ(next.texel(0, 0)[0], 4.0f);
}

TEST(MipChain, OddSidesWeightTheSharedTexelsByTheirPart) {
    // Five texels become two of 2.5 each: the middle one gives half to each side.
    LinearImage image({5, 1});
    for (int x = 0; x < 5; ++x) {
        std::fill_n(image.texel(x, 0), 4, float(x * x));
    }
    const LinearImage next = nextMipLevel(image, 1);
    ASSERT_EQ(next.size, (IntSize{2, 1}));
    // The left texel is (0 + 1 + 2) / 2.5 = 1.2 and the right one (2 + 9 + 16) / 2.5 = 10.8.
    EXPECT_FLOAT_EQ(next.texel(0, 0)[0], (0.0f + 1.0f + 0.5f * 4.0f) / 2.5f);
    EXPECT_FLOAT_EQ(next.texel(1, 0)[0], (0.5f * 4.0f + 9.0f + 16.0f) / 2.5f);
}

TEST(MipChain, EveryLevelKeepsTheAverageLight) {
    // Odd, even and thin sizes: the box of exact coverage loses no row or column.
    for (const IntSize size : {IntSize{7, 5}, IntSize{64, 33}, IntSize{1, 9}, IntSize{31, 31}}) {
        const LinearImage base = filled(size, std::uint32_t(size.width * 100 + size.height));
        const auto chain = buildMipChain(base, fullMipLevelCount(size), 4);
        ASSERT_EQ(int(chain.size()), fullMipLevelCount(size));
        for (std::size_t level = 0; level < chain.size(); ++level) {
            EXPECT_EQ(chain[level].size, mipLevelSize(size, int(level)));
            for (int c = 0; c < 4; ++c) {
                // Each level is held against the base and not the level above it, so a small drift
                // repeated from level to level would add up and show.
                EXPECT_NEAR(channelAverage(chain[level], c), channelAverage(base, c), 1e-4)
                    << size.width << " x " << size.height << " level " << level;
            }
        }
    }
}

TEST(MipChain, ThreadsGiveTheOneThreadResult) {
    // Large enough for several bands of rows; odd and even sides.
    for (const IntSize size : {IntSize{1030, 521}, IntSize{1024, 512}}) {
        const LinearImage base = filled(size, 7);
        const auto one = buildMipChain(base, 4, 1);
        const auto many = buildMipChain(base, 4, 8);
        for (std::size_t level = 0; level < one.size(); ++level) {
            EXPECT_EQ(one[level].texels, many[level].texels) << size.width << " level " << level;
        }
    }
}

TEST(MipChain, EightBitLevelsFilterAsTheirLinearCopy) {
    for (const IntSize size : {IntSize{1024, 512}, IntSize{8, 6}, IntSize{7, 5}, IntSize{6, 1}}) {
        Rgba8Image image(size);
        std::mt19937 random(5);
        for (std::uint8_t& byte : image.bytes) {
            byte = std::uint8_t(random());
        }
        // The reference goes through linear floats on one thread; the direct 8-bit path has to
        // match it bit for bit, for even sides, odd sides and a side of one.
        const LinearImage expected = nextMipLevel(linearFromSrgb8(image), 1);
        for (const unsigned threads : {1u, 8u}) {
            const LinearImage next = nextMipLevel(image, threads);
            EXPECT_EQ(next.size, expected.size);
            EXPECT_EQ(next.texels, expected.texels) << size.width << " x " << size.height;
        }
    }
}

} // namespace
