// One tile of a face: a block of pixels of one format, its rows packed, the bottom row
// first as in every face. Tiles are shared between a face, its snapshots and its history
// (copy-on-write happens in TiledFace); the pixels themselves may be paged out to the swap
// file by the TileMemory that accounts for them, and are read back when pinned.
#pragma once

#include "face_store/pixel_format.h"
#include "face_store/tile_swap_file.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>

class TileMemory;

class Tile {
public:
    // Bytes held after the last row, never part of a pixel: a reader that loads four bytes
    // for a pixel of three stays inside the tile at its last pixel.
    static constexpr std::size_t spareBytes = 4;

    // A tile of width × height pixels, each one the bytes of fill (one pixel of format).
    Tile(TileMemory& memory, int width, int height, PixelFormat format,
         std::span<const std::uint8_t> fill);
    // A tile whose pixels lie in block from offset on, uninitialised; the tiles of one face
    // that share a block have their rows at one stride. The block ends in spare bytes.
    Tile(TileMemory& memory, int width, int height, PixelFormat format,
         const std::shared_ptr<std::uint8_t[]>& block, std::size_t offset);
    // A new tile with other's pixels, in other's memory.
    static std::shared_ptr<Tile> copyOf(const Tile& other);
    ~Tile();

    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    std::size_t rowBytes() const {
        return std::size_t(width_) * std::size_t(bytesPerPixel(format_));
    }
    std::size_t byteCount() const { return rowBytes() * std::size_t(height_); }
    TileMemory& memory() const { return memory_; }

    // Whether the pixels are in memory now rather than only in the swap file.
    bool resident() const;
    // Whether anything wrote the tile since it was made with its fill.
    bool written() const;

private:
    friend class TileMemory;
    friend class TilePin;

    TileMemory& memory_;
    const int width_;
    const int height_;
    const PixelFormat format_;

    // Guarded by the memory's lock.
    // Its own memory, or its part of a block shared with other tiles of its face.
    std::shared_ptr<std::uint8_t[]> pixels_;
    int pins_ = 0;
    // Where the swap file holds the pixels, and whether that copy is the current one.
    std::optional<TileSwapFile::Slot> slot_;
    bool slotCurrent_ = false;
    bool written_ = false;
    // The tile's place among the memory's unpinned resident tiles.
    std::list<Tile*>::iterator unpinnedPlace_;
    bool unpinned_ = false;
};

// Keeps a tile's pixels in memory while it lives. It does not keep the tile itself: whoever
// pins holds the face or snapshot the tile belongs to for at least as long.
class TilePin {
public:
    enum class Access { read, write };

    TilePin() = default;
    // Reads the pixels back from the swap file when they were paged out (ioException Reading
    // when that fails). A pin for writing makes the swap file's copy stale.
    TilePin(Tile& tile, Access access);
    ~TilePin();

    TilePin(const TilePin&) = delete;
    TilePin& operator=(const TilePin&) = delete;
    TilePin(TilePin&& other) noexcept;
    TilePin& operator=(TilePin&& other) noexcept;

    const Tile* tile() const { return tile_; }
    const std::uint8_t* pixels() const { return pixels_; }
    // Only for a pin taken for writing.
    std::uint8_t* writablePixels() const { return pixels_; }
    const std::uint8_t* row(int y) const { return pixels_ + std::size_t(y) * rowBytes_; }
    std::size_t rowBytes() const { return rowBytes_; }

private:
    void release() noexcept;

    Tile* tile_ = nullptr;
    std::uint8_t* pixels_ = nullptr;
    std::size_t rowBytes_ = 0;
};
