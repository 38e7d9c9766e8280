#include "link/tile_pixels.h"

#include "link/block_validation.h"
#include "link/tile_iterator.h"

#include <cstring>

namespace {

bool fits(const PixelRows& picture, const TileRect& tile) {
    return picture.valid() && validTile(tile, {picture.width, picture.height});
}

// Pictures in the pixel area's own layout copy whole rows at once.
bool sameLayout(const PixelRows& picture) {
    return picture.pixelBytes == tileBytesPerPixel && picture.order == ByteOrder::RedGreenBlue;
}

} // namespace

bool copyTileToBlock(const PixelRows& picture, const TileRect& tile, IPCBlock& block) noexcept {
    if (!fits(picture, tile)) {
        return false;
    }
    const int width = tileWidth(tile);
    const bool swap = picture.order == ByteOrder::BlueGreenRed;
    std::uint8_t* out = block.pixels;
    for (int y = tile.top; y < tile.bottom; ++y) {
        const std::uint8_t* in = picture.pixel(tile.left, y);
        if (sameLayout(picture)) {
            std::memcpy(out, in, std::size_t(width) * tileBytesPerPixel);
            out += std::size_t(width) * tileBytesPerPixel;
            continue;
        }
        for (int x = 0; x < width; ++x, in += picture.pixelBytes, out += tileBytesPerPixel) {
            out[0] = in[swap ? 2 : 0];
            out[1] = in[1];
            out[2] = in[swap ? 0 : 2];
        }
    }
    return true;
}

bool copyTileFromBlock(const IPCBlock& block, const TileRect& tile,
                       const PixelRows& picture) noexcept {
    if (!fits(picture, tile)) {
        return false;
    }
    const int width = tileWidth(tile);
    const bool swap = picture.order == ByteOrder::BlueGreenRed;
    const std::uint8_t* in = block.pixels;
    for (int y = tile.top; y < tile.bottom; ++y) {
        std::uint8_t* out = picture.pixel(tile.left, y);
        if (sameLayout(picture)) {
            std::memcpy(out, in, std::size_t(width) * tileBytesPerPixel);
            in += std::size_t(width) * tileBytesPerPixel;
            continue;
        }
        for (int x = 0; x < width; ++x, out += picture.pixelBytes, in += tileBytesPerPixel) {
            out[swap ? 2 : 0] = in[0];
            out[1] = in[1];
            out[swap ? 0 : 2] = in[2];
        }
    }
    return true;
}
