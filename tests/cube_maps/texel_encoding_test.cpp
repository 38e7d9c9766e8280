#include "cube_maps/texel_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

TEST(TexelEncoding, SrgbBytesSurviveTheTripThroughLinearLight) {
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(linearToSrgb(srgbToLinear(std::uint8_t(i))), i);
    }
    EXPECT_FLOAT_EQ(srgbToLinear(255), 1.0f);
    EXPECT_NEAR(srgbToLinear(128), 0.2158605, 1e-6); // ((128/255 + 0.055) / 1.055)^2.4
}

TEST(TexelEncoding, HalfFloats) {
    struct Case {
        float value;
        std::uint16_t half;
    };
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3c00},
        {-2.0f, 0xc000},
        {65504.0f, 0x7bff},
        {1.0e6f, 0x7bff}, // clamped, not infinite
        {-1.0e6f, 0xfbff},
        {0x1p-24f, 0x0001},
        {0x1p-14f, 0x0400},
        {0.1f, 0x2e66},
        {1.0009765625f, 0x3c01},
        {1.00048828125f, 0x3c00}, // halfway: to even
        {std::numeric_limits<float>::quiet_NaN(), 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floatToHalf(c.value), c.half) << c.value;
    }
    // Every finite half comes back as itself.
    for (std::uint32_t bits = 0; bits < 0x10000; ++bits) {
        if ((bits & 0x7c00) == 0x7c00) {
            continue;
        }
        EXPECT_EQ(floatToHalf(halfToFloat(std::uint16_t(bits))), bits) << bits;
    }
}

TEST(TexelEncoding, SharedExponentWords) {
    // 1.0 is mantissa 256 under the biased exponent 16; the largest value is 511 × 2^7.
    EXPECT_EQ(packRgb9e5(1.0f, 0.0f, 0.0f), (16u << 27) | 256u);
    EXPECT_EQ(packRgb9e5(0.0f, 0.0f, 0.0f), 0u);
    EXPECT_EQ(packRgb9e5(1.0e9f, -1.0f, std::numeric_limits<float>::quiet_NaN()),
              (31u << 27) | 511u);
    float rgb[3];
    unpackRgb9e5(packRgb9e5(0.25f, 3.0f, 100.0f), rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.25f);
    EXPECT_FLOAT_EQ(rgb[1], 3.0f);
    EXPECT_FLOAT_EQ(rgb[2], 100.0f);
    // Small channels beside a large one keep the large one's precision: 9 bits of it.
    unpackRgb9e5(packRgb9e5(0.3f, 0.001f, 20.0f), rgb);
    EXPECT_NEAR(rgb[0], 0.3f, 20.0 / 512);
    EXPECT_NEAR(rgb[2], 20.0f, 20.0 / 512);
}

TEST(TexelEncoding, PackedFloatWords) {
    float rgb[3];
    // 1.0 is exponent 15 with no mantissa in each field; blue sits at bit 22.
    EXPECT_EQ(packRg11b10(1.0f, 0.0f, 0.0f), 15u << 6);
    EXPECT_EQ(packRg11b10(0.0f, 1.0f, 0.0f), (15u << 6) << 11);
    EXPECT_EQ(packRg11b10(0.0f, 0.0f, 1.0f), (15u << 5) << 22);
    // Negative values and NaN become 0; beyond the largest finite values (65024 for 11 bits,
    // 64512 for 10) the largest.
    EXPECT_EQ(packRg11b10(-3.0f, NAN, 0.0f), 0u);
    unpackRg11b10(packRg11b10(1e9f, INFINITY, 1e9f), rgb);
    EXPECT_EQ(rgb[0], 65024.0f);
    EXPECT_EQ(rgb[1], 65024.0f);
    EXPECT_EQ(rgb[2], 64512.0f);
    // Every finite value of each field comes back to its own bits, denormals among them.
    for (std::uint32_t value = 0; value < (31u << 6); ++value) {
        unpackRg11b10(value | value << 11 | (value >> 1) << 22, rgb);
        ASSERT_EQ(packRg11b10(rgb[0], rgb[1], rgb[2]), value | value << 11 | (value >> 1) << 22)
            << value;
    }
    // Rounding to nearest: 1 + 1/128 lies halfway between 1 and 1 + 1/64 (ties to even),
    // a little more rounds up.
    EXPECT_EQ(packRg11b10(1.0f + 1.0f / 128, 0, 0), 15u << 6);
    EXPECT_EQ(packRg11b10(1.0f + 1.0f / 100, 0, 0), (15u << 6) | 1u);
}

TEST(TexelEncoding, FloatFormatsDecodeWhatTheyEncode) {
    LinearImage image({3, 2});
    for (std::size_t i = 0; i < image.texels.size(); ++i) {
        image.texels[i] = float(i) * 0.37f;
    }
    for (const TexelFormat format : {TexelFormat::Rgba16Float, TexelFormat::Rgba32Float}) {
        const auto bytes = encodeTexels(image, format);
        ASSERT_EQ(bytes.size(), imageByteCount(format, 3, 2));
        const LinearImage back = decodeTexels(bytes, format, image.size);
        for (std::size_t i = 0; i < image.texels.size(); ++i) {
            EXPECT_NEAR(back.texels[i], image.texels[i], std::fabs(image.texels[i]) * 0x1p-11f);
        }
    }
}

TEST(TexelEncoding, EightBitTexelsEncodeAsTheirLinearCopyOnAnyThreads) {
    // Large enough for several bands of texels.
    Rgba8Image image({512, 300});
    std::mt19937 random(3);
    for (std::uint8_t& byte : image.bytes) {
        byte = std::uint8_t(random());
    }
    const LinearImage linear = linearFromSrgb8(image);
    EXPECT_EQ(linearFromSrgb8(image, 4).texels, linear.texels);
    EXPECT_EQ(srgb8FromLinear(linear, 4).bytes, image.bytes);
    for (const TexelFormat format : {TexelFormat::Rgba16Float, TexelFormat::Rgba32Float,
                                     TexelFormat::Rgb9e5Float, TexelFormat::Rg11b10Float}) {
        const std::vector<std::uint8_t> expected = encodeTexels(linear, format);
        EXPECT_EQ(encodeTexels(linear, format, 4), expected) << texelFormatName(format);
        EXPECT_EQ(encodeSrgb8Texels(image, format, 4), expected) << texelFormatName(format);
    }
}

} // namespace
