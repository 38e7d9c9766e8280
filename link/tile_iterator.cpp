#include "link/tile_iterator.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int largestSide = std::numeric_limits<std::int16_t>::max();

int side(std::int32_t length) {
    return std::clamp(length, 0, largestSide);
}

std::int16_t coordinate(int value) {
    return static_cast<std::int16_t>(value);
}

} // namespace

void firstTile(IntSize canvas, TileRect& tile) noexcept {
    tile.top = 0;
    tile.left = 0;
    tile.right = coordinate(std::min(side(canvas.width), tileSide));
    tile.bottom = coordinate(std::min(side(canvas.height), tileSide));
}

bool nextTile(IntSize canvas, TileRect& tile) noexcept {
    if (tile.right == 0 || tile.bottom == 0) {
        return false;
    }
    const int width = side(canvas.width);
    const int height = side(canvas.height);
    if (tile.left + tileSide < width) {
        tile.left = coordinate(tile.left + tileSide);
        tile.right = coordinate(std::min(width, tile.right + tileSide));
        return true;
    }
    if (tile.top + tileSide < height) {
        tile.left = 0;
        tile.right = coordinate(std::min(width, tileSide));
        tile.top = coordinate(tile.top + tileSide);
        tile.bottom = coordinate(std::min(height, tile.top + tileSide));
        return true;
    }
    return false;
}

bool isFirstTile(const TileRect& tile) noexcept {
    return tile.top == tile.bottom || tile.left == tile.right || (tile.top == 0 && tile.left == 0);
}

bool isLastTile(const TileRect& tile, IntSize canvas) noexcept {
    return tile.bottom == tile.top || tile.right == tile.left ||
           (tile.bottom == canvas.height && tile.right == canvas.width);
}

void clearTile(TileRect& tile) noexcept {
    tile = TileRect{};
}

int tileWidth(const TileRect& tile) noexcept {
    return std::max(0, tile.right - tile.left);
}

int tileHeight(const TileRect& tile) noexcept {
    return std::max(0, tile.bottom - tile.top);
}
