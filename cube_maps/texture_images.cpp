/*
 * Works out mip level sizes and checks a texture's shape before it is written.
 * checkTextureForWriting goes from the whole to the parts: once the size, face count and level
 * count hold, it compares each image with the byte count for its level's size.
 */
#include "cube_maps/texture_images.h"

#include "base/io_exception.h"

#include <algorithm>
#include <bit>
#include <string>

IntSize mipLevelSize(IntSize base, int level) {
    // Level 3 of 300 × 5 is 37 × 1, since 5 >> 3 is 0 and is raised to 1. The level must lie
    // within 0 to 31 for the shift to be defined.
    return {std::max(1, base.width >> level), std::max(1, base.height >> level)};
}

int fullMipLevelCount(IntSize base) {
    // The bit width of the longer side is the level count: 1024 gives 11, 1000 gives 10. The 1 in
    // the list makes an empty size count as one level.
    const auto side = std::uint32_t(std::max({base.width, base.height, 1}));
    return int(std::bit_width(side));
}

void checkTextureForWriting(const TextureImages& texture, const std::string& fileName) {
    // Does not return, so each check below may rely on those before it.
    const auto refuse = [&](const std::string& reason) {
        throw ioException(fileName, ioException::Writing, reason);
    };
    const IntSize size = texture.size;
    if (size.width < 1 || size.height < 1 || size.width > maxTextureSide ||
        size.height > maxTextureSide) {
        refuse("the texture's size is outside 1 to " + std::to_string(maxTextureSide));
    }
    if (texture.faceCount != 1 && texture.faceCount != 6) {
        refuse("a texture has 1 or 6 faces");
    }
    if (texture.isCube() && size.width != size.height) {
        refuse("a cube's faces must be square");
    }
    if (texture.levels.empty() || texture.levelCount() > fullMipLevelCount(size)) {
        refuse("the texture has no levels or more than a full mip chain");
    }
    for (int level = 0; level < texture.levelCount(); ++level) {
        const auto& faces = texture.levels[std::size_t(level)];
        const IntSize levelSize = mipLevelSize(size, level);
        const std::uint64_t bytes = imageByteCount(texture.format, std::uint32_t(levelSize.width),
                                                   std::uint32_t(levelSize.height));
        if (faces.size() != std::size_t(texture.faceCount)) {
            refuse("level " + std::to_string(level) + " lacks faces");
        }
        for (const auto& image : faces) {
            if (image.size() != bytes) {
                refuse("an image of level " + std::to_string(level) + " has the wrong size");
            }
        }
    }
}
