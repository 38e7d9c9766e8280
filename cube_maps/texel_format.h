// The texel formats the cube-map files hold: how many bytes a texel (or a 4 × 4 block) takes
// and what its bytes mean, independent of the container (DDS or KTX2) that names it.
#pragma once

#include <cstdint>
#include <string_view>

enum class TexelFormat {
    Rgba8Unorm,   // red, green, blue, alpha bytes, no transfer function stated
    Rgba8Srgb,    // the same bytes, sRGB-encoded colour, linear alpha
    Rgba16Float,  // four IEEE half floats, linear light
    Rgba32Float,  // four IEEE floats, linear light
    Rgb9e5Float,  // three 9-bit mantissas and a shared 5-bit exponent in one 32-bit word
    Rg11b10Float, // red and green 11-bit, blue 10-bit unsigned floats in one 32-bit word
    Bc1Unorm,     // 8-byte blocks of 4 × 4 texels (DXT1)
    Bc1Srgb,
    Bc2Unorm, // 16-byte blocks, explicit 4-bit alpha (DXT3)
    Bc2Srgb,
    Bc3Unorm, // 16-byte blocks, interpolated alpha (DXT5)
    Bc3Srgb,
    Bc4Unorm, // 8-byte blocks, one channel
    Bc5Unorm, // 16-byte blocks, two channels
};

// True for the block-compressed formats, whose images are rows of 4 × 4 blocks.
bool isBlockCompressed(TexelFormat format);

// Bytes of one texel, or of one block for the block-compressed formats.
int bytesPerBlock(TexelFormat format);

// 4 for the block-compressed formats, else 1.
int blockSide(TexelFormat format);

// True when the colour bytes are sRGB-encoded.
bool isSrgb(TexelFormat format);

// The bytes of one image of width × height texels, rows packed, blocks padded at the right
// and bottom edges (any 32-bit sizes fit 64 bits).
std::uint64_t imageByteCount(TexelFormat format, std::uint32_t width, std::uint32_t height);

// What the info command shows: "RGBA8 sRGB", "RGBA16F", "BC1 sRGB", ...
std::string_view texelFormatName(TexelFormat format);
