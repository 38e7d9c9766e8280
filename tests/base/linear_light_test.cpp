#include "base/linear_light.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(LinearLight, TableValues) {
    EXPECT_EQ(toLinear[0], 0);
    EXPECT_EQ(toLinear[255], 4095);
    EXPECT_EQ(toLinear[128], 899);
    EXPECT_EQ(toLinear[1], 0);
    EXPECT_EQ(toGamma[0], 0);
    EXPECT_EQ(toGamma[4095], 255);
    EXPECT_EQ(toGamma[899], 128);
    EXPECT_EQ(toGamma[1], 6);
}

TEST(LinearLight, RoundTripKeepsAllButTheDarkestLevels) {
    for (int i = 0; i < 256; ++i) {
        const int back = toGamma[std::size_t(toLinear[std::size_t(i)])];
        if (i >= 1 && i <= 4) {
            EXPECT_EQ(back, 0) << i;
        } else if (i == 5 || i == 7 || i == 9) {
            EXPECT_EQ(back, i + 1) << i;
        } else {
            EXPECT_EQ(back, i) << i;
        }
    }
}

TEST(DownsampleLinear, AveragesInLinearLight) {
    // Two rows of two 3-byte pixels: channel 0 holds 0, 0 / 255, 255; channel 1 equal values.
    const std::vector<std::uint8_t> source = {0, 77, 9, 0, 77, 9, 255, 77, 9, 255, 77, 9};
    std::uint8_t out[3] = {};
    downsampleLinear(2, 1, 3, source.data(), out);
    EXPECT_EQ(out[0], 186);
    EXPECT_EQ(out[1], 77);
    EXPECT_EQ(out[2], 10); // 9 is one of the dark levels that come back one higher
}

TEST(DownsampleLinear, FourthByteIsAveragedWithoutTables) {
    // Two output pixels; the alpha bytes of the first block are 0, 200, 200, 200.
    std::vector<std::uint8_t> source(2 * 4 * 4, 200);
    source[3] = 0;
    std::uint8_t out[8] = {};
    downsampleLinear(2, 2, 4, source.data(), out);
    EXPECT_EQ(out[3], 150); // (0 + 3 × 200) / 4
    EXPECT_EQ(out[7], 200);
    EXPECT_EQ(out[0], 200);
}

// The 2 x 2 filter of the canvas, whatever path computes it, is the average of the four
// samples' linear values, truncated, back through the gamma table (the fourth byte plain).
TEST(DownsampleLinear, TwoByTwoIsTheTruncatedLinearAverage) {
    std::mt19937 random(3);
    for (int bytesPerPixel : {3, 4}) {
        const int outputs = 57;
        std::vector<std::uint8_t> source(std::size_t(2 * 2 * outputs * bytesPerPixel));
        for (auto& byte : source) {
            byte = std::uint8_t(random());
        }
        std::vector<std::uint8_t> out(std::size_t(outputs * bytesPerPixel));
        downsampleLinear(2, outputs, bytesPerPixel, source.data(), out.data());
        const std::size_t upper = std::size_t(2 * outputs * bytesPerPixel);
        for (int k = 0; k < outputs; ++k) {
            for (int c = 0; c < bytesPerPixel; ++c) {
                const std::size_t left = std::size_t((2 * k) * bytesPerPixel + c);
                const std::size_t right = left + std::size_t(bytesPerPixel);
                const std::uint8_t s[4] = {source[left], source[right], source[upper + left],
                                           source[upper + right]};
                const int expected = c == 3
                                         ? (s[0] + s[1] + s[2] + s[3]) / 4
                                         : toGamma[std::size_t((toLinear[s[0]] + toLinear[s[1]] +
                                                                toLinear[s[2]] + toLinear[s[3]]) /
                                                               4)];
                ASSERT_EQ(out[std::size_t(k * bytesPerPixel + c)], expected)
                    << bytesPerPixel << " bytes, pixel " << k << " channel " << c;
            }
        }
    }
}
