/*
 * Keeps the total of resident pixel bytes and the list of unpinned tiles, and from these decides
 * what goes to the swap file. A tile enters the list when it is made or loses its last pin, and
 * leaves it when pinned, paged out or destroyed. Tiles hold a reference to their TileMemory and
 * lock its mutex on destruction, so it must outlive them.
 */
#include "face_store/tile_memory.h"

#include "base/io_exception.h"
#include "face_store/tile.h"
#include "platform/memory_pages.h"
#include "platform/settings_paths.h"

TileMemory::TileMemory(std::filesystem::path swapFolder) : swap_(std::move(swapFolder)) {}

TileMemory::~TileMemory() = default;

TileMemory& TileMemory::shared() {
    // Never destroyed: faces held by other objects that live until exit still account here.
    static TileMemory* const memory = new TileMemory(userCacheFolder());
    return *memory;
}

void TileMemory::setLimit(std::uint64_t bytes) {
    const std::lock_guard lock(mutex_);
    limit_ = bytes;
    pageOutBeyondLimit();
}

TileMemory::Figures TileMemory::figures() const {
    const std::lock_guard lock(mutex_);
    return {resident_, swap_.bytesInUse(), limit_, tiles_, swapWrites_, swapProblem_};
}

void TileMemory::pageOutBeyondLimit() {
    // With a limit of 100 bytes and three unpinned tiles of 40, the total of 120 is too high, so
    // the tile at the back goes and the loop stops at 80. When only pinned tiles remain, the total
    // stays above the limit.
    while (limit_ != 0 && resident_ > limit_ && !unpinned_.empty()) {
        Tile& tile = *unpinned_.back();
        const std::span<const std::uint8_t> bytes(tile.pixels_.get(), tile.byteCount());
        if (!tile.slotCurrent_) {
            try {
                if (tile.slot_) {
                    swap_.rewrite(*tile.slot_, bytes);
                } else {
                    tile.slot_ = swap_.write(bytes);
                }
            } catch (const ioException& error) {
                // The tiles stay in memory: more memory used, nothing lost.
                swapProblem_ = error.what();
                // The tile keeps its place in the list, so the next call tries it again.
                return;
            }
            tile.slotCurrent_ = true;
            ++swapWrites_;
        }
        // A tile that shares its face's block gives its pages back now; its own memory goes.
        if (tile.pixels_.use_count() > 1) {
            discardWholePages(tile.pixels_.get(), tile.byteCount());
        }
        // The pixels go only after slotCurrent_ is true, when the swap file holds the same bytes.
        tile.pixels_.reset();
        resident_ -= tile.byteCount();
        unpinned_.pop_back();
        tile.unpinned_ = false;
    }
}

void TileMemory::markUsed(Tile& tile) {
    // Taken out first, or the tile would stand in the list twice.
    if (tile.unpinned_) {
        unpinned_.erase(tile.unpinnedPlace_);
    }
    unpinned_.push_front(&tile);
    tile.unpinnedPlace_ = unpinned_.begin();
    tile.unpinned_ = true;
}

void TileMemory::forget(Tile& tile) {
    if (tile.unpinned_) {
        unpinned_.erase(tile.unpinnedPlace_);
        tile.unpinned_ = false;
    }
    // For a tile that is paged out, pageOutBeyondLimit has already subtracted the bytes.
    if (tile.pixels_) {
        resident_ -= tile.byteCount();
    }
    if (tile.slot_) {
        swap_.release(*tile.slot_);
    }
    --tiles_;
}
