/*
 * Converts texels between linear floats and the byte layouts of the uncompressed texture formats.
 * Scalar conversions do the rounding and clamping, and the image functions apply them texel by
 * texel, the encoders and the sRGB conversions in parallel bands that write separate ranges. Words
 * are stored low byte first on every machine. Encoding sends NaN to 0 in all but the 32-bit float
 * format, which keeps the bits as they are. Block formats are not handled here: encoding gives no
 * bytes and decoding a zero image.
 */
#include "cube_maps/texel_encoding.h"

#include "geometry/parallel_tasks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Built on the first call; the language makes that initialisation safe between threads. Bytes up
// to 10 (10 / 255 = 0.0392) fall on the straight part of the curve, the others on the power part.
const std::array<float, 256>& srgbTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            values[std::size_t(i)] =
                float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

void storeU16(std::uint8_t* p, std::uint16_t value) {
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}
void storeU32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = std::uint8_t(value >> (8 * i));
    }
}
std::uint16_t loadU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t loadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Runs work(first, end) over bands of the count texels, on up to `threads` threads; a band
// holds at least 64K texels, so that small images stay on the calling thread.
void inTexelBands(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t first, std::size_t end)>& work) {
    constexpr std::size_t least = std::size_t(1) << 16;
    // 200000 texels make 3 bands, with the middle one from 66666 to 133333. Neighbours compute
    // their common bound by the same formula, so no texel is skipped or done twice. An empty image
    // still gets one band, with an empty range.
    const std::size_t bands = std::clamp<std::size_t>(count / least, 1, 256);
    runTasks(int(bands), threads, [&](int band) {
        work(count * std::size_t(band) / bands, count * std::size_t(band + 1) / bands);
    });
}

std::uint8_t unitToByte(float value) {
    // Written as a negated comparison so that NaN also lands here and never reaches lround.
    if (!(value > 0.0f)) {
        return 0;
    }
    return std::uint8_t(std::lround(std::min(value, 1.0f) * 255.0f));
}

// An unsigned float of GL_EXT_packed_float: exponent bits 5, bias 15, mantissaBits 6 or 5.
std::uint32_t packUnsignedFloat(float value, int mantissaBits) {
    // Exponent 30 with a full mantissa, since exponent 31 is kept for infinity and NaN: 65024 with
    // 6 mantissa bits, 64512 with 5.
    const std::uint32_t largest = (30u << mantissaBits) | ((1u << mantissaBits) - 1u);
    if (!(value > 0.0f)) {
        return 0; // negative, zero and NaN
    }
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const int dropped = 23 - mantissaBits;
    // The test is on the bits of 2^-14, which order like the values because the value is positive
    // here. A value just under it may round up to 1 << mantissaBits, which reads correctly as the
    // smallest normal number.
    if (bits < 0x38800000u) {
        // Below 2^-14: a denormal in units of 2^(-14 - mantissaBits), rounded to nearest even.
        return std::uint32_t(std::nearbyint(std::ldexp(value, 14 + mantissaBits)));
    }
    // Rebias the exponent from 127 to 15 and round the dropped mantissa bits to even; a carry
    // into the exponent is the right next value.
    const std::uint32_t rebiased = bits - 0x38000000u;
    // One less than half a unit of the last kept bit; adding that bit itself makes a tie round up
    // only when it is odd. With 17 bits dropped, a tie of 0x10000 plus 0xffff carries only with
    // the extra 1.
    const std::uint32_t half = (1u << (dropped - 1)) - 1u;
    const std::uint32_t rounded = (rebiased + half + ((rebiased >> dropped) & 1u)) >> dropped;
    // Infinity and values that round past the range end at the largest finite number.
    return std::min(rounded, largest);
}

float unpackUnsignedFloat(std::uint32_t value, int mantissaBits) {
    const std::uint32_t exponent = value >> mantissaBits;
    const std::uint32_t mantissa = value & ((1u << mantissaBits) - 1u);
    // Exponent 0 has no implied leading 1, so the mantissa alone counts, in units of 2^-20 for 6
    // bits.
    if (exponent == 0) {
        return std::ldexp(float(mantissa), -14 - mantissaBits);
    }
    if (exponent == 31) {
        return mantissa == 0 ? INFINITY : NAN;
    }
    // With 6 mantissa bits, 0x3c0 has exponent 15 and mantissa 0, which gives 1.0.
    return std::ldexp(1.0f + std::ldexp(float(mantissa), -mantissaBits), int(exponent) - 15);
}

} // namespace

float srgbToLinear(std::uint8_t value) {
    return srgbTable()[value];
}

// Clamps to 0 and 1 first, so that the rounded result fits a byte, then applies the inverse curve
// in double precision. For example 0.5 becomes 0.7354, times 255 is 187.5 and a little more,
// stored as 188.
std::uint8_t linearToSrgb(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    const double l = value;
    const double c = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    return std::uint8_t(std::lround(c * 255.0));
}

std::uint16_t floatToHalf(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint16_t sign = std::uint16_t((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    // Magnitudes above the bits of infinity are NaN; they become plain zero, without their sign.
    if (magnitude > 0x7f800000u) {
        return 0; // NaN
    }
    // 65504, the largest finite half, and everything that rounds beyond it.
    if (magnitude >= 0x477ff000u) {
        // Infinity is caught here too, so no result has exponent 31. The limit is 65520, the tie
        // that would otherwise round up into the infinity pattern.
        return std::uint16_t(sign | 0x7bffu);
    }
    if (magnitude < 0x38800000u) {
        // A subnormal half (or zero): the value in units of 2^-24, rounded to nearest even.
        const float scaled = std::fabs(value) * 16777216.0f;
        // Rounding up to 1024 gives 0x400, the smallest normal half, so the step between the two
        // ranges needs no case of its own.
        return std::uint16_t(sign | std::uint16_t(std::nearbyint(scaled)));
    }
    // A normal half: rebias the exponent, round the 13 dropped mantissa bits to even.
    const std::uint32_t rebiased = magnitude - 0x38000000u;
    // For 1.0 the rebiased bits are 0x07800000, which shift down to 0x3c00. Adding the lowest kept
    // bit sends ties to the even neighbour, and a mantissa carry moves into the exponent as it
    // should.
    const std::uint32_t rounded = rebiased + 0x0fffu + ((rebiased >> 13) & 1u);
    return std::uint16_t(sign | std::uint16_t(rounded >> 13));
}

float halfToFloat(std::uint16_t half) {
    const std::uint32_t sign = std::uint32_t(half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1fu;
    const std::uint32_t mantissa = half & 0x3ffu;
    // Zero and subnormals, in units of 2^-24. The sign is applied by negation, so that negative
    // zero survives.
    if (exponent == 0) {
        const float magnitude = std::ldexp(float(mantissa), -24);
        return sign != 0 ? -magnitude : magnitude;
    }
    if (exponent == 31) {
        return std::bit_cast<float>(sign | 0x7f800000u | (mantissa << 13));
    }
    // 112 is the difference of the biases, 127 − 15. Every half is exact as a float, so nothing is
    // rounded.
    return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (mantissa << 13));
}

// The largest channel sets one exponent for all three, and each channel is then a 9-bit count of
// the same step. For (1, 0.5, 0.25) the exponent is 16 and the step 2^-8, which gives 256, 128 and
// 64.
std::uint32_t packRgb9e5(float red, float green, float blue) {
    constexpr int mantissaBits = 9;
    constexpr int bias = 15;
    constexpr float sharedMax = 65408.0f; // (2^9 − 1) / 2^9 × 2^(31 − 15)
    const auto clampChannel = [&](float value) {
        return value > 0.0f ? std::min(value, sharedMax) : 0.0f; // NaN fails value > 0
    };
    const float rgb[3] = {clampChannel(red), clampChannel(green), clampChannel(blue)};
    const float largest = std::max({rgb[0], rgb[1], rgb[2]});
    // The lower bound of −16 keeps the stored exponent at 0 or more, black included, and keeps
    // log2 away from zero.
    int exponent =
        std::max(-bias - 1, largest > 0.0f ? int(std::floor(std::log2(largest))) : -bias - 1) + 1 +
        bias;
    double denominator = std::ldexp(1.0, exponent - bias - mantissaBits);
    // Rounding may carry the largest channel to 512, which does not fit 9 bits. 0.9995 with step
    // 2^-9 does so; doubling the step stores it as 256 with exponent 16. The clamp to sharedMax
    // keeps the exponent from passing 31, as that value gives exactly 511 at exponent 31.
    if (std::floor(largest / denominator + 0.5) == double(1 << mantissaBits)) {
        denominator *= 2.0;
        ++exponent;
    }
    std::uint32_t word = std::uint32_t(exponent) << 27;
    for (int c = 0; c < 3; ++c) {
        word |= std::uint32_t(std::floor(rgb[c] / denominator + 0.5)) << (9 * c);
    }
    return word;
}

void unpackRgb9e5(std::uint32_t word, float rgb[3]) {
    // The mantissas are whole numbers without an implied leading 1, so the 9 mantissa bits come
    // off along with the bias: exponent 16 and mantissa 256 give 256 × 2^-8 = 1.
    const int exponent = int(word >> 27) - 15 - 9;
    for (int c = 0; c < 3; ++c) {
        rgb[c] = std::ldexp(float((word >> (9 * c)) & 0x1ffu), exponent);
    }
}

// Red takes bits 0 to 10, green 11 to 21 and blue 22 to 31. Blue has one mantissa bit less, and
// negative channels become 0.
std::uint32_t packRg11b10(float red, float green, float blue) {
    return packUnsignedFloat(red, 6) | packUnsignedFloat(green, 6) << 11 |
           packUnsignedFloat(blue, 5) << 22;
}

void unpackRg11b10(std::uint32_t word, float rgb[3]) {
    rgb[0] = unpackUnsignedFloat(word & 0x7ffu, 6);
    rgb[1] = unpackUnsignedFloat((word >> 11) & 0x7ffu, 6);
    rgb[2] = unpackUnsignedFloat(word >> 22, 5);
}

LinearImage linearFromSrgb8(const Rgba8Image& image, unsigned threads) {
    LinearImage result(image.size);
    const std::array<float, 256>& table = srgbTable();
    inTexelBands(image.bytes.size() / 4, threads, [&](std::size_t first, std::size_t end) {
        const std::uint8_t* in = image.bytes.data();
        float* out = result.texels.data();
        for (std::size_t i = 4 * first; i < 4 * end; i += 4) {
            out[i] = table[in[i]];
            out[i + 1] = table[in[i + 1]];
            out[i + 2] = table[in[i + 2]];
            // Alpha is a plain fraction and takes no curve, here as in srgb8FromLinear.
            out[i + 3] = float(in[i + 3]) / 255.0f;
        }
    });
    return result;
}

Rgba8Image srgb8FromLinear(const LinearImage& image, unsigned threads) {
    Rgba8Image result(image.size);
    inTexelBands(image.texels.size() / 4, threads, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = 4 * first; i < 4 * end; i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                result.bytes[i + c] = linearToSrgb(image.texels[i + c]);
            }
            result.bytes[i + 3] = unitToByte(image.texels[i + 3]);
        }
    });
    return result;
}

std::vector<std::uint8_t> encodeTexels(const LinearImage& image, TexelFormat format,
                                       unsigned threads) {
    const std::size_t count = image.texels.size() / 4;
    // Both 8-bit formats get the same bytes, through the sRGB curve; decodeTexels undoes the curve
    // for both.
    if (format == TexelFormat::Rgba8Unorm || format == TexelFormat::Rgba8Srgb) {
        return srgb8FromLinear(image, threads).bytes;
    }
    if (isBlockCompressed(format)) {
        return {}; // block formats go through the block codec
    }
    // The offsets below count on bytesPerBlock giving the size of one texel: 8 for half floats, 16
    // for 32-bit floats and 4 for the packed formats.
    std::vector<std::uint8_t> bytes(count * std::size_t(bytesPerBlock(format)));
    const float* texels = image.texels.data();
    std::uint8_t* out = bytes.data();
    inTexelBands(count, threads, [&](std::size_t first, std::size_t end) {
        switch (format) {
        case TexelFormat::Rgba16Float:
            // Here i counts channels rather than texels, hence the factor 4 in the bounds and 2
            // bytes for each.
            for (std::size_t i = 4 * first; i < 4 * end; ++i) {
                storeU16(&out[2 * i], floatToHalf(texels[i]));
            }
            break;
        case TexelFormat::Rgba32Float:
            // On a little-endian machine the floats in memory already have the stored byte order,
            // so a band is copied whole; elsewhere the loop writes the same bytes one by one.
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&out[16 * first], &texels[4 * first], 16 * (end - first));
            } else {
                for (std::size_t i = 4 * first; i < 4 * end; ++i) {
                    storeU32(&out[4 * i], std::bit_cast<std::uint32_t>(texels[i]));
                }
            }
            break;
        case TexelFormat::Rgb9e5Float:
            for (std::size_t i = first; i < end; ++i) {
                const float* texel = &texels[4 * i];
                storeU32(&out[4 * i], packRgb9e5(texel[0], texel[1], texel[2]));
            }
            break;
        case TexelFormat::Rg11b10Float:
            for (std::size_t i = first; i < end; ++i) {
                const float* texel = &texels[4 * i];
                storeU32(&out[4 * i], packRg11b10(texel[0], texel[1], texel[2]));
            }
            break;
        default:
            break;
        }
    });
    return bytes;
}

// Gives the same bytes as encoding linearFromSrgb8(image), but for the float formats without
// building that image, since a channel has only 256 possible inputs.
std::vector<std::uint8_t> encodeSrgb8Texels(const Rgba8Image& image, TexelFormat format,
                                            unsigned threads) {
    const bool half = format == TexelFormat::Rgba16Float;
    const bool single = format == TexelFormat::Rgba32Float;
    const bool packed = format == TexelFormat::Rgb9e5Float || format == TexelFormat::Rg11b10Float;
    // The 8-bit formats take the long way through linear light; block formats come back empty from
    // encodeTexels.
    if (!half && !single && !packed) {
        return encodeTexels(linearFromSrgb8(image, threads), format, threads);
    }
    const std::array<float, 256>& table = srgbTable();
    // Each byte's word: colour through the sRGB curve, alpha as it stands.
    std::array<std::uint32_t, 256> colour{}, alpha{};
    for (std::size_t i = 0; i < 256; ++i) {
        const float opacity = float(i) / 255.0f;
        // Byte 255 becomes 0x3c00 as a half and 0x3f800000 as a 32-bit float, 1.0 in both.
        colour[i] = half ? floatToHalf(table[i]) : std::bit_cast<std::uint32_t>(table[i]);
        alpha[i] = half ? floatToHalf(opacity) : std::bit_cast<std::uint32_t>(opacity);
    }
    const std::size_t count = image.bytes.size() / 4;
    std::vector<std::uint8_t> bytes(count * std::size_t(bytesPerBlock(format)));
    inTexelBands(count, threads, [&](std::size_t first, std::size_t end) {
        // Both pointers start at the band's own first texel, so bands never write into each
        // other's bytes.
        const std::uint8_t* in = image.bytes.data() + 4 * first;
        std::uint8_t* out = bytes.data() + std::size_t(bytesPerBlock(format)) * first;
        for (std::size_t i = first; i < end; ++i, in += 4) {
            if (half) {
                storeU16(out, std::uint16_t(colour[in[0]]));
                storeU16(out + 2, std::uint16_t(colour[in[1]]));
                storeU16(out + 4, std::uint16_t(colour[in[2]]));
                storeU16(out + 6, std::uint16_t(alpha[in[3]]));
                out += 8;
            } else if (single) {
                storeU32(out, colour[in[0]]);
                storeU32(out + 4, colour[in[1]]);
                storeU32(out + 8, colour[in[2]]);
                storeU32(out + 12, alpha[in[3]]);
                out += 16;
            } else {
                // An RGB9E5 word depends on all three bytes through its shared exponent, so it
                // cannot be looked up by single channel; only the curve comes from the table.
                const float red = table[in[0]], green = table[in[1]], blue = table[in[2]];
                storeU32(out, format == TexelFormat::Rgb9e5Float ? packRgb9e5(red, green, blue)
                                                                 : packRg11b10(red, green, blue));
                out += 4;
            }
        }
    });
    return bytes;
}

// The loops and the copy run by the size and not by the length of bytes, so the caller must pass
// at least the full image in this format, rows packed.
LinearImage decodeTexels(std::span<const std::uint8_t> bytes, TexelFormat format, IntSize size) {
    LinearImage image(size);
    const std::size_t count = image.texels.size() / 4;
    switch (format) {
    case TexelFormat::Rgba8Unorm:
    case TexelFormat::Rgba8Srgb: {
        Rgba8Image encoded(size);
        std::memcpy(encoded.bytes.data(), bytes.data(), encoded.bytes.size());
        return linearFromSrgb8(encoded);
    }
    case TexelFormat::Rgba16Float:
        for (std::size_t i = 0; i < count * 4; ++i) {
            image.texels[i] = halfToFloat(loadU16(&bytes[2 * i]));
        }
        break;
    case TexelFormat::Rgba32Float:
        for (std::size_t i = 0; i < count * 4; ++i) {
            image.texels[i] = std::bit_cast<float>(loadU32(&bytes[4 * i]));
        }
        break;
    case TexelFormat::Rgb9e5Float:
        for (std::size_t i = 0; i < count; ++i) {
            unpackRgb9e5(loadU32(&bytes[4 * i]), &image.texels[4 * i]);
            // The packed formats store no alpha, so the texel is made opaque.
            image.texels[4 * i + 3] = 1.0f;
        }
        break;
    case TexelFormat::Rg11b10Float:
        for (std::size_t i = 0; i < count; ++i) {
            unpackRg11b10(loadU32(&bytes[4 * i]), &image.texels[4 * i]);
            image.texels[4 * i + 3] = 1.0f;
        }
        break;
    // Block formats end here with the zeros the image was created with; linearCubeFromTexture
    // sends them to decompressBlocks instead.
    default:
        break;
    }
    return image;
}
