#include "face_store/tiled_face.h"

#include "face_store/tile_memory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <utility>

namespace {

int tilesFor(int pixels) {
    return (std::max(pixels, 0) + TiledFace::tileSide - 1) / TiledFace::tileSide;
}

} // namespace

TiledFace::TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill)
    : TiledFace(size, format, fill, TileMemory::shared()) {}

TiledFace::TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill,
                     TileMemory& memory)
    : size_(size), format_(format), across_(tilesFor(size.width)), down_(tilesFor(size.height)) {
    if (across_ == 0 || down_ == 0) {
        size_ = {std::max(size.width, 0), std::max(size.height, 0)};
        across_ = down_ = 0;
        return;
    }
    // At most four tile sizes: whole tiles, and those cut by the right and the top edge.
    std::map<std::pair<int, int>, std::shared_ptr<Tile>> made;
    tiles_.reserve(std::size_t(across_) * std::size_t(down_));
    for (int ty = 0; ty < down_; ++ty) {
        for (int tx = 0; tx < across_; ++tx) {
            const int width = std::min(tileSide, size.width - tx * tileSide);
            const int height = std::min(tileSide, size.height - ty * tileSide);
            std::shared_ptr<Tile>& tile = made[{width, height}];
            if (!tile) {
                tile = std::make_shared<Tile>(memory, width, height, format, fill);
            }
            tiles_.push_back(tile);
        }
    }
}

bool TiledFace::sharesTile(const TiledFace& other, int tx, int ty) const {
    return tx < other.across_ && ty < other.down_ &&
           tiles_[index(tx, ty)] == other.tiles_[other.index(tx, ty)];
}

TilePin TiledFace::readTile(int tx, int ty) const {
    return TilePin(*tiles_[index(tx, ty)], TilePin::Access::read);
}

TilePin TiledFace::writeTile(int tx, int ty) {
    std::shared_ptr<Tile>& tile = tiles_[index(tx, ty)];
    if (tile.use_count() != 1) {
        tile = Tile::copyOf(*tile);
    } else {
        // Held here alone: whoever held it too has let go, and what they read of it was done
        // before (the count's release, this fence's acquire), so it may change in place.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return TilePin(*tile, TilePin::Access::write);
}

template <typename Copy>
void TiledFace::walkRow(int y, int x, int count, Copy&& copy) const {
    const std::size_t pixelBytes = std::size_t(bytesPerPixel(format_));
    const int ty = y / tileSide;
    const int rowInTile = y - ty * tileSide;
    std::size_t done = 0;
    while (count > 0) {
        const int tx = x / tileSide;
        const int column = x - tx * tileSide;
        const int run = std::min(count, tileSide - column);
        copy(tx, ty, std::size_t(rowInTile), std::size_t(column) * pixelBytes, done,
             std::size_t(run) * pixelBytes);
        done += std::size_t(run) * pixelBytes;
        x += run;
        count -= run;
    }
}

void TiledFace::readRow(int y, int x, int count, std::uint8_t* destination) const {
    walkRow(
        y, x, count,
        [&](int tx, int ty, std::size_t row, std::size_t at, std::size_t done, std::size_t bytes) {
            const TilePin pin = readTile(tx, ty);
            std::memcpy(destination + done, pin.row(int(row)) + at, bytes);
        });
}

void TiledFace::writeRow(int y, int x, int count, const std::uint8_t* source) {
    const_cast<const TiledFace*>(this)->walkRow(
        y, x, count,
        [&](int tx, int ty, std::size_t row, std::size_t at, std::size_t done, std::size_t bytes) {
            const TilePin pin = writeTile(tx, ty);
            std::memcpy(pin.writablePixels() + row * pin.rowBytes() + at, source + done, bytes);
        });
}

std::uint64_t TiledFace::bytesNotSharedWith(const TiledFace& other) const {
    std::uint64_t bytes = 0;
    for (int ty = 0; ty < down_; ++ty) {
        for (int tx = 0; tx < across_; ++tx) {
            if (!sharesTile(other, tx, ty)) {
                bytes += tiles_[index(tx, ty)]->byteCount();
            }
        }
    }
    return bytes;
}

std::uint64_t TiledFace::byteCount() const {
    std::uint64_t bytes = 0;
    for (const auto& tile : tiles_) {
        bytes += tile->byteCount();
    }
    return bytes;
}
