// BC1 to BC5 (DXT1, DXT3, DXT5, BC4, BC5) through libsquish, the block codec Debian ships: it
// encodes BC1, BC2 and BC3 with its cluster fit and decodes all five. BC1 and BC3 hold colour
// as two RGB565 end points a block with two (BC1) or two interpolated colours between them,
// so each channel comes back within its 5- or 6-bit step plus the interpolation of the
// block's colours; BC3's alpha is eight interpolated levels a block.
#pragma once

#include "base/int_size.h"
#include "cube_maps/rgba8_image.h"
#include "cube_maps/texel_format.h"
#include "geometry/parallel_tasks.h"

#include <cstdint>
#include <span>
#include <vector>

// True for the formats compressBlocks writes (BC1, BC2, BC3, sRGB or not).
bool canCompressBlocks(TexelFormat format);

// The blocks of the image, rows of blocks top first; the colour bytes are taken as they are
// (an sRGB format gets sRGB-encoded bytes).
std::vector<std::uint8_t> compressBlocks(const Rgba8Image& image, TexelFormat format,
                                         unsigned threads = allThreads);

// The image the blocks hold; the bytes must be imageByteCount(format, size) long.
Rgba8Image decompressBlocks(std::span<const std::uint8_t> blocks, TexelFormat format, IntSize size);
