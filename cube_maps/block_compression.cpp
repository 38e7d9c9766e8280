/*
 * Packs RGBA8 images into blocks of 4 x 4 texels and unpacks them again, one libsquish call a
 * block. Both directions store the blocks row by row from the top and round the image's sides up
 * to whole blocks, so blocks at the right and lower edges may reach outside the image. Such texels
 * are masked out when packing and dropped when unpacking. Packing spreads the rows of blocks over
 * threads; unpacking runs on the caller's.
 */
#include "cube_maps/block_compression.h"

#include "geometry/parallel_tasks.h"

#include <squish.h>

#include <algorithm>

namespace {

// An sRGB format shares the flag of its plain twin, since the block layout is the same. 0 means
// that squish has no match.
int squishFlags(TexelFormat format) {
    switch (format) {
    case TexelFormat::Bc1Unorm:
    case TexelFormat::Bc1Srgb:
        return squish::kDxt1;
    case TexelFormat::Bc2Unorm:
    case TexelFormat::Bc2Srgb:
        return squish::kDxt3;
    case TexelFormat::Bc3Unorm:
    case TexelFormat::Bc3Srgb:
        return squish::kDxt5;
    case TexelFormat::Bc4Unorm:
        return squish::kBc4;
    case TexelFormat::Bc5Unorm:
        return squish::kBc5;
    default:
        return 0;
    }
}

} // namespace

// BC4 and BC5 have a flag but answer false, as they are only decoded here. Ask this before
// compressBlocks, which does not test the format itself.
bool canCompressBlocks(TexelFormat format) {
    const int flags = squishFlags(format);
    return flags == squish::kDxt1 || flags == squish::kDxt3 || flags == squish::kDxt5;
}

// Each block on its own, rows of blocks spread over the threads: libsquish's whole-image
// calls run an OpenMP team whose waiting threads spin against ours.
std::vector<std::uint8_t> compressBlocks(const Rgba8Image& image, TexelFormat format,
                                         unsigned threads) {
    const IntSize size = image.size;
    // Rounded up: a width of 10 gives (10 + 3) / 4 = 3 columns, the last with 2 texels of the
    // image in each row.
    const int columns = (size.width + 3) / 4;
    const int rows = (size.height + 3) / 4;
    const std::size_t blockBytes = std::size_t(bytesPerBlock(format));
    std::vector<std::uint8_t> blocks(std::size_t(columns) * std::size_t(rows) * blockBytes);
    const int flags = squishFlags(format) | squish::kColourClusterFit;
    // Each task writes only its own row's stretch of the vector, which is sized beforehand, so the
    // tasks need no lock.
    runTasks(rows, threads, [&](int blockRow) {
        for (int blockColumn = 0; blockColumn < columns; ++blockColumn) {
            std::uint8_t texels[64] = {};
            int mask = 0;
            for (int i = 0; i < 16; ++i) {
                const int x = 4 * blockColumn + i % 4;
                const int y = 4 * blockRow + i / 4;
                if (x < size.width && y < size.height) {
                    const std::size_t at =
                        (std::size_t(y) * std::size_t(size.width) + std::size_t(x)) * 4;
                    std::copy_n(image.bytes.data() + at, 4, texels + 4 * i);
                    // Bit i marks texel i as part of the image, and squish leaves the others out
                    // of its fit. A corner block with 2 x 2 texels sets bits 0, 1, 4 and 5, a mask
                    // of 0x33.
                    mask |= 1 << i;
                }
            }
            squish::CompressMasked(texels, mask,
                                   blocks.data() + (std::size_t(blockRow) * std::size_t(columns) +
                                                    std::size_t(blockColumn)) *
                                                       blockBytes,
                                   flags);
        }
    });
    return blocks;
}

Rgba8Image decompressBlocks(std::span<const std::uint8_t> blocks, TexelFormat format,
                            IntSize size) {
    Rgba8Image image(size);
    const int columns = (size.width + 3) / 4;
    const int rows = (size.height + 3) / 4;
    const std::size_t blockBytes = std::size_t(bytesPerBlock(format));
    for (int blockRow = 0; blockRow < rows; ++blockRow) {
        for (int blockColumn = 0; blockColumn < columns; ++blockColumn) {
            std::uint8_t texels[64] = {};
            squish::Decompress(texels,
                               blocks.data() + (std::size_t(blockRow) * std::size_t(columns) +
                                                std::size_t(blockColumn)) *
                                                   blockBytes,
                               squishFlags(format));
            for (int i = 0; i < 16; ++i) {
                const int x = 4 * blockColumn + i % 4;
                const int y = 4 * blockRow + i / 4;
                // Without this test a texel past the right edge would land in the next row, and
                // one below the image past the end of the bytes.
                if (x < size.width && y < size.height) {
                    std::uint8_t* out =
                        image.bytes.data() +
                        (std::size_t(y) * std::size_t(size.width) + std::size_t(x)) * 4;
                    std::copy_n(texels + 4 * i, 4, out);
                }
            }
        }
    }
    if (format == TexelFormat::Bc4Unorm || format == TexelFormat::Bc5Unorm) {
        // squish leaves the channels a BC4 or BC5 block does not hold as they were.
        for (std::size_t i = 0; i < image.bytes.size(); i += 4) {
            // BC5 keeps its decoded green, BC4 only its red: a red of 90 comes back as (90, 0, 0,
            // 255).
            if (format == TexelFormat::Bc4Unorm) {
                image.bytes[i + 1] = 0;
            }
            image.bytes[i + 2] = 0;
            image.bytes[i + 3] = 255;
        }
    }
    return image;
}
