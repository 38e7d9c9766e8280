/*
 * Creates tiles and brings their pixels in and out of reach as pins come and go. A new tile is
 * unpinned, so its TileMemory may page it out at once; a TilePin reads the pixels back if needed
 * and keeps the tile off the list of candidates until the last pin is released. Once a tile is
 * built, its pixel pointer, pin count and flags change under the mutex of its TileMemory, which is
 * not recursive.
 */
#include "face_store/tile.h"

#include "face_store/tile_memory.h"

#include <algorithm>
#include <cstring>
#include <utility>

Tile::Tile(TileMemory& memory, int width, int height, PixelFormat format,
           std::span<const std::uint8_t> fill)
    : memory_(memory), width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
    const std::size_t pixelBytes = std::size_t(bytesPerPixel(format));
    pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(byteCount() + spareBytes);
    std::memset(pixels_.get() + byteCount(), 0, spareBytes);
    // The first row pixel by pixel, every later row a copy of it.
    std::uint8_t* first = pixels_.get();
    // A fill of any length other than one pixel, such as the empty span from copyOf, gives zero
    // bytes.
    if (fill.size() == pixelBytes) {
        for (int x = 0; x < width_; ++x) {
            std::memcpy(first + std::size_t(x) * pixelBytes, fill.data(), pixelBytes);
        }
    } else {
        std::memset(first, 0, rowBytes());
    }
    for (int y = 1; y < height_; ++y) {
        std::memcpy(first + std::size_t(y) * rowBytes(), first, rowBytes());
    }
    const std::lock_guard lock(memory_.mutex_);
    ++memory_.tiles_;
    memory_.resident_ += byteCount();
    memory_.markUsed(*this);
    memory_.pageOutBeyondLimit();
}

// The aliasing shared_ptr points at offset but shares ownership of the whole block, so the block
// lives until its last holder lets go.
Tile::Tile(TileMemory& memory, int width, int height, PixelFormat format,
           const std::shared_ptr<std::uint8_t[]>& block, std::size_t offset)
    : memory_(memory), width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format),
      pixels_(block, block.get() + offset) {
    const std::lock_guard lock(memory_.mutex_);
    ++memory_.tiles_;
    memory_.resident_ += byteCount();
    memory_.markUsed(*this);
    memory_.pageOutBeyondLimit();
}

std::shared_ptr<Tile> Tile::copyOf(const Tile& other) {
    auto copy = std::make_shared<Tile>(other.memory_, other.width_, other.height_, other.format_,
                                       std::span<const std::uint8_t>());
    // Both pins are held through the copy, so neither tile can be paged out midway. The const_cast
    // is for the pin's bookkeeping; the pixels of other are only read.
    const TilePin from(const_cast<Tile&>(other), TilePin::Access::read);
    const TilePin to(*copy, TilePin::Access::write);
    std::memcpy(to.writablePixels(), from.pixels(), other.byteCount());
    return copy;
}

Tile::~Tile() {
    const std::lock_guard lock(memory_.mutex_);
    memory_.forget(*this);
}

bool Tile::written() const {
    const std::lock_guard lock(memory_.mutex_);
    return written_;
}

bool Tile::resident() const {
    const std::lock_guard lock(memory_.mutex_);
    return pixels_ != nullptr;
}

TilePin::TilePin(Tile& tile, Access access) : tile_(&tile), rowBytes_(tile.rowBytes()) {
    TileMemory& memory = tile.memory_;
    const std::lock_guard lock(memory.mutex_);
    // A tile read back gets memory of its own, even if it lay in a shared block before. Its slot_
    // is set, because paging out stores the pixels before dropping them.
    if (!tile.pixels_) {
        auto pixels =
            std::make_unique_for_overwrite<std::uint8_t[]>(tile.byteCount() + Tile::spareBytes);
        std::memset(pixels.get() + tile.byteCount(), 0, Tile::spareBytes);
        // The swap file's errors end the pin before it holds anything.
        memory.swap_.read(*tile.slot_, std::span(pixels.get(), tile.byteCount()));
        tile.pixels_ = std::move(pixels);
        memory.resident_ += tile.byteCount();
    }
    if (tile.unpinned_) {
        memory.unpinned_.erase(tile.unpinnedPlace_);
        tile.unpinned_ = false;
    }
    // Off the list and counted before pageOutBeyondLimit runs below, so the tile being pinned
    // cannot be the one paged out.
    ++tile.pins_;
    if (access == Access::write) {
        // Marked stale now rather than on release, since the holder may write at any time in
        // between. The slot itself is kept, and the next page-out overwrites it.
        tile.slotCurrent_ = false;
        tile.written_ = true;
    }
    pixels_ = tile.pixels_.get();
    // Reading this tile back may have taken the memory over its limit.
    memory.pageOutBeyondLimit();
}

TilePin::~TilePin() {
    release();
}

// The source is left with a null tile_, so its release does nothing and the pin is counted down
// once.
TilePin::TilePin(TilePin&& other) noexcept
    : tile_(std::exchange(other.tile_, nullptr)), pixels_(std::exchange(other.pixels_, nullptr)),
      rowBytes_(other.rowBytes_) {}

TilePin& TilePin::operator=(TilePin&& other) noexcept {
    if (this != &other) {
        release();
        tile_ = std::exchange(other.tile_, nullptr);
        pixels_ = std::exchange(other.pixels_, nullptr);
        rowBytes_ = other.rowBytes_;
    }
    return *this;
}

void TilePin::release() noexcept {
    if (tile_ == nullptr) {
        return;
    }
    TileMemory& memory = tile_->memory_;
    const std::lock_guard lock(memory.mutex_);
    // Two pins on a tile need two releases; the last one makes it a candidate again, as the most
    // recently used.
    if (--tile_->pins_ == 0) {
        memory.markUsed(*tile_);
        memory.pageOutBeyondLimit();
    }
    tile_ = nullptr;
    pixels_ = nullptr;
}
