// A face as a grid of tiles of one pixel format. Copying a face is a snapshot: it shares
// every tile and copies no pixel, so a save or a render off the window's thread, and each
// step of the history, hold a face for the price of its tile table. Writing goes through
// copy-on-write: a tile that anything else still holds is copied first, so a snapshot never
// sees a later change. Rows are counted from the bottom, as in every face.
#pragma once

#include "base/int_size.h"
#include "face_store/pixel_format.h"
#include "face_store/tile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TileMemory;

class TiledFace {
public:
    // The side of a tile: the side of the paint-back's canvas tiles and of the link's, and a
    // block of 192 KB at 8 bits, which the view tracer's gathers stay inside for a while.
    static constexpr int tileSide = 256;

    // A face without pixels.
    TiledFace() = default;
    // Every pixel the bytes of fill (one pixel of format; anything else makes them zero).
    // The tiles of one size share a single tile until written, so a new face of any size
    // costs a few tiles.
    TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill,
              TileMemory& memory);
    TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill);

    IntSize size() const { return size_; }
    PixelFormat format() const { return format_; }
    bool empty() const { return tiles_.empty(); }
    int tilesAcross() const { return across_; }
    int tilesDown() const { return down_; }
    std::size_t tileCount() const { return tiles_.size(); }

    // The tile in grid column tx and row ty (row 0 at the bottom).
    const Tile& tile(int tx, int ty) const { return *tiles_[index(tx, ty)]; }
    // Whether this face and other hold the very same tile at (tx, ty).
    bool sharesTile(const TiledFace& other, int tx, int ty) const;

    // Pins a tile for reading; the face must outlive the pin.
    TilePin readTile(int tx, int ty) const;
    // Pins a tile for writing, copying it first when a snapshot, the history or another
    // place of this face holds it too; the face must outlive the pin and must not be
    // written elsewhere while it lives.
    TilePin writeTile(int tx, int ty);

    // Copies count pixels of row y from column x on into destination (the face's format,
    // packed); the span must lie inside the face.
    void readRow(int y, int x, int count, std::uint8_t* destination) const;
    // Writes count pixels into row y from column x on.
    void writeRow(int y, int x, int count, const std::uint8_t* source);

    // Bytes of pixels in the tiles of this face that other does not hold at the same place:
    // what a snapshot costs beside the face it was taken of.
    std::uint64_t bytesNotSharedWith(const TiledFace& other) const;
    // The bytes of all its tiles, shared or not.
    std::uint64_t byteCount() const;

private:
    std::size_t index(int tx, int ty) const {
        return std::size_t(ty) * std::size_t(across_) + std::size_t(tx);
    }
    template <typename Copy>
    void walkRow(int y, int x, int count, Copy&& copy) const;

    IntSize size_;
    PixelFormat format_ = PixelFormat::bgr8;
    int across_ = 0;
    int down_ = 0;
    std::vector<std::shared_ptr<Tile>> tiles_;
};
