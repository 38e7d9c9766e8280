/*
 * Tells how texel formats are stored and works out from that the byte count of a whole image. A
 * format is stored either as single texels or as blocks of 4 × 4; isBlockCompressed makes that
 * split, blockSide turns it into a side length, and imageByteCount multiplies the number of such
 * units by bytesPerBlock. The functions keep no state, but their switches must agree on each
 * format, or the computed sizes come out wrong.
 */
#include "cube_maps/texel_format.h"

bool isBlockCompressed(TexelFormat format) {
    switch (format) {
    case TexelFormat::Rgba8Unorm:
    case TexelFormat::Rgba8Srgb:
    case TexelFormat::Rgba16Float:
    case TexelFormat::Rgba32Float:
    case TexelFormat::Rgb9e5Float:
    case TexelFormat::Rg11b10Float:
        return false;
    // A format added to the enum without a case above counts as block-compressed, so a new
    // uncompressed one must be listed there.
    default:
        return true;
    }
}

int bytesPerBlock(TexelFormat format) {
    switch (format) {
    case TexelFormat::Rgba8Unorm:
    case TexelFormat::Rgba8Srgb:
    case TexelFormat::Rgb9e5Float:
    case TexelFormat::Rg11b10Float:
        return 4;
    case TexelFormat::Rgba16Float:
        return 8;
    case TexelFormat::Rgba32Float:
        return 16;
    case TexelFormat::Bc1Unorm:
    case TexelFormat::Bc1Srgb:
    case TexelFormat::Bc4Unorm:
        return 8;
    case TexelFormat::Bc2Unorm:
    case TexelFormat::Bc2Srgb:
    case TexelFormat::Bc3Unorm:
    case TexelFormat::Bc3Srgb:
    case TexelFormat::Bc5Unorm:
        return 16;
    }
    // Reached only by a value that is no enumerator; imageByteCount then gives 0.
    return 0;
}

int blockSide(TexelFormat format) {
    return isBlockCompressed(format) ? 4 : 1;
}

bool isSrgb(TexelFormat format) {
    return format == TexelFormat::Rgba8Srgb || format == TexelFormat::Bc1Srgb ||
           format == TexelFormat::Bc2Srgb || format == TexelFormat::Bc3Srgb;
}

std::uint64_t imageByteCount(TexelFormat format, std::uint32_t width, std::uint32_t height) {
    const std::uint64_t side = std::uint64_t(blockSide(format));
    // Rounds up, so a partly covered block counts whole: 5 × 5 texels of Bc1Unorm are 2 × 2
    // blocks, 32 bytes. Widening before the addition keeps width + 3 from wrapping near 2^32.
    const std::uint64_t columns = (std::uint64_t(width) + side - 1) / side;
    const std::uint64_t rows = (std::uint64_t(height) + side - 1) / side;
    // Each factor is below 2^33, the block size below 2^5: the product fits 64 bits.
    return columns * rows * std::uint64_t(bytesPerBlock(format));
}

std::string_view texelFormatName(TexelFormat format) {
    switch (format) {
    case TexelFormat::Rgba8Unorm:
        return "RGBA8";
    case TexelFormat::Rgba8Srgb:
        return "RGBA8 sRGB";
    case TexelFormat::Rgba16Float:
        return "RGBA16F";
    case TexelFormat::Rgba32Float:
        return "RGBA32F";
    case TexelFormat::Rgb9e5Float:
        return "RGB9E5";
    case TexelFormat::Rg11b10Float:
        return "R11G11B10F";
    case TexelFormat::Bc1Unorm:
        return "BC1";
    case TexelFormat::Bc1Srgb:
        return "BC1 sRGB";
    case TexelFormat::Bc2Unorm:
        return "BC2";
    case TexelFormat::Bc2Srgb:
        return "BC2 sRGB";
    case TexelFormat::Bc3Unorm:
        return "BC3";
    case TexelFormat::Bc3Srgb:
        return "BC3 sRGB";
    case TexelFormat::Bc4Unorm:
        return "BC4";
    case TexelFormat::Bc5Unorm:
        return "BC5";
    }
    return "?";
}
