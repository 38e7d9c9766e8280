// The images of one texture file as the GPU takes them: a 2D picture or a cube of six faces
// in GPU order (+X −X +Y −Y +Z −Z), each with its chain of mip levels, every image's texels
// top row first with rows packed, in one texel format. Readers fill it, writers write it.
#pragma once

#include "base/int_size.h"
#include "cube_maps/texel_format.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextureImages {
    TexelFormat format = TexelFormat::Rgba8Srgb;
    // The size of level 0; a cube's faces are square.
    IntSize size;
    // 1 for a 2D picture, 6 for a cube.
    int faceCount = 1;
    // levels[level][face]: the bytes of one image.
    std::vector<std::vector<std::vector<std::uint8_t>>> levels;

    int levelCount() const { return int(levels.size()); }
    bool isCube() const { return faceCount == 6; }
};

// The largest side a texture file may give: Direct3D 11's and most GPUs' limit.
inline constexpr std::int32_t maxTextureSide = 16384;

// The size of a mip level: each side halved per level, rounded down, at least 1.
IntSize mipLevelSize(IntSize base, int level);

// The number of levels of a full chain down to 1 × 1: floor(log2(max side)) + 1.
int fullMipLevelCount(IntSize base);

// Refuses (ioException Writing of the file, with the reason) a texture a writer cannot
// write: no levels, a face count other than 1 or 6, a cube whose faces are not square, a side
// outside 1 … maxTextureSide, more levels than a full chain, or an image of the wrong size.
void checkTextureForWriting(const TextureImages& texture, const std::string& fileName);
