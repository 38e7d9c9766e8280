/*
 * Keeps a face's pixels in a table of tile pointers that copies of the face share until one of
 * them writes. Reads and writes both go through a pin on one band, and writeBand first makes sure
 * that nothing else holds the tile. That test rests on the pointer's use count, so keeping an
 * extra copy of a tile pointer makes the next write copy the tile.
 */
#include "face_store/tiled_face.h"

#include "face_store/tile_memory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

int TiledFace::bandRowsFor(int width, PixelFormat format) {
    const std::size_t rowBytes = std::max<std::size_t>(
        std::size_t(std::max(width, 1)) * std::size_t(bytesPerPixel(format)), 1);
    // A row of 4000 pixels at 3 bytes takes 12000 bytes; 786432 / 12000 gives 65, which bit_floor
    // lowers to 64. A row longer than bandBytes gives 0, raised to 1 here and to 8 by the clamp.
    const std::size_t rows = std::bit_floor(std::max<std::size_t>(bandBytes / rowBytes, 1));
    return int(std::clamp<std::size_t>(rows, 8, 256));
}

TiledFace::TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill)
    : TiledFace(size, format, fill, TileMemory::shared()) {}

TiledFace::TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill,
                     TileMemory& memory)
    : size_{std::max(size.width, 0), std::max(size.height, 0)}, format_(format) {
    if (size_.width == 0 || size_.height == 0) {
        return;
    }
    bandRows_ = bandRowsFor(size_.width, format);
    const int bands = (size_.height + bandRows_ - 1) / bandRows_;
    // With 600 rows and bands of 256 this gives 3 bands and 88 top rows; with 512 rows it gives 2
    // bands and a top one of 256, which then shares the whole tile.
    const int topRows = size_.height - (bands - 1) * bandRows_;
    // At most two tile sizes: whole bands, and the top one cut by the face's edge.
    const auto whole = std::make_shared<Tile>(memory, size_.width, bandRows_, format, fill);
    const auto top = topRows == bandRows_
                         ? whole
                         : std::make_shared<Tile>(memory, size_.width, topRows, format, fill);
    tiles_.assign(std::size_t(bands - 1), whole);
    tiles_.push_back(top);
}

bool TiledFace::sharesBand(const TiledFace& other, int b) const {
    return b < other.bandCount() && tiles_[std::size_t(b)] == other.tiles_[std::size_t(b)];
}

TilePin TiledFace::readBand(int b) const {
    return TilePin(*tiles_[std::size_t(b)], TilePin::Access::read);
}

TilePin TiledFace::writeBand(int b) {
    std::shared_ptr<Tile>& tile = tiles_[std::size_t(b)];
    // A new face can hold one tile in several entries, so the count may exceed 1 without any
    // snapshot; the copy replaces this entry alone.
    if (tile.use_count() != 1) {
        tile = Tile::copyOf(*tile);
    } else {
        // Held here alone: whoever held it too has let go, and what they read of it was done
        // before (the count's release, this fence's acquire), so it may change in place.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return TilePin(*tile, TilePin::Access::write);
}

void TiledFace::ownEveryBand() {
    // Only a face no band of which is its own yet: one that has bands of its own keeps
    // them, and the bands it shares are copied one by one when written.
    for (const auto& tile : tiles_) {
        // The count alone does not tell: a new face's cut top tile is held once from the start.
        if (tile.use_count() == 1 && tile->written()) {
            return;
        }
    }
    if (tiles_.empty()) {
        return;
    }
    TileMemory& memory = tiles_.front()->memory();
    const std::size_t bytes = rowBytes() * std::size_t(size_.height);
    const std::shared_ptr<std::uint8_t[]> block(new std::uint8_t[bytes + Tile::spareBytes]);
    std::memset(block.get() + bytes, 0, Tile::spareBytes);
    std::size_t offset = 0;
    for (auto& tile : tiles_) {
        auto own =
            std::make_shared<Tile>(memory, tile->width(), tile->height(), format_, block, offset);
        {
            // The pin must end before the assignment below, which may drop the last reference to
            // the old tile.
            const TilePin from(*tile, TilePin::Access::read);
            std::memcpy(block.get() + offset, from.pixels(), tile->byteCount());
        }
        offset += tile->byteCount();
        tile = std::move(own);
    }
}

void TiledFace::readRow(int y, int x, int count, std::uint8_t* destination) const {
    const std::size_t pixelBytes = std::size_t(bytesPerPixel(format_));
    const TilePin pin = readBand(y / bandRows_);
    std::memcpy(destination, pin.row(y % bandRows_) + std::size_t(x) * pixelBytes,
                std::size_t(count) * pixelBytes);
}

void TiledFace::writeRow(int y, int x, int count, const std::uint8_t* source) {
    const std::size_t pixelBytes = std::size_t(bytesPerPixel(format_));
    const TilePin pin = writeBand(y / bandRows_);
    std::memcpy(pin.writablePixels() + std::size_t(y % bandRows_) * pin.rowBytes() +
                    std::size_t(x) * pixelBytes,
                source, std::size_t(count) * pixelBytes);
}

std::uint64_t TiledFace::bytesNotSharedWith(const TiledFace& other) const {
    std::uint64_t bytes = 0;
    for (int b = 0; b < bandCount(); ++b) {
        // Compares tile pointers, not pixels: a copied tile with equal pixels still counts, as do
        // bands beyond other's last.
        if (!sharesBand(other, b)) {
            bytes += tiles_[std::size_t(b)]->byteCount();
        }
    }
    return bytes;
}

// A tile held by several bands counts once for each, so the sum can exceed the memory really
// taken.
std::uint64_t TiledFace::byteCount() const {
    std::uint64_t bytes = 0;
    for (const auto& tile : tiles_) {
        bytes += tile->byteCount();
    }
    return bytes;
}
