// A face as a stack of tiles of one pixel format, each tile a band of whole rows. Copying a
// face is a snapshot: it shares every tile and copies no pixel, so a save or a render off the
// window's thread, and each step of the history, hold a face for the price of its tile table.
// Writing goes through copy-on-write: a tile that anything else still holds is copied first,
// so a snapshot never sees a later change. Rows are counted from the bottom, as in every face.
//
// Tiles span the whole width of the face so that every row is one run of memory: the view
// tracer, the conversions and the codecs keep their row addressing and their speed, and a
// scanline of the tracer stays inside one tile for its whole run across a face.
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
    // The rows of a tile: a power of two, as many as keep a tile near bandBytes (256 rows of a
    // 1024-pixel face at 8 bits), between 8 and 256, so that a history step of a brush stroke
    // keeps little beside what it changed.
    static constexpr std::size_t bandBytes = 768 * 1024;
    static int bandRowsFor(int width, PixelFormat format);

    // A face without pixels.
    TiledFace() = default;
    // Every pixel the bytes of fill (one pixel of format; anything else makes them zero).
    // The tiles of one size share a single tile until written, so a new face of any size
    // costs a tile or two.
    TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill,
              TileMemory& memory);
    TiledFace(IntSize size, PixelFormat format, std::span<const std::uint8_t> fill);

    IntSize size() const { return size_; }
    PixelFormat format() const { return format_; }
    bool empty() const { return tiles_.empty(); }
    // Rows in every tile but the top one, which may have fewer.
    int bandRows() const { return bandRows_; }
    int bandCount() const { return int(tiles_.size()); }
    std::size_t rowBytes() const {
        return std::size_t(size_.width) * std::size_t(bytesPerPixel(format_));
    }

    // The tile that holds rows [b × bandRows, (b + 1) × bandRows).
    const Tile& band(int b) const { return *tiles_[std::size_t(b)]; }
    // Whether this face and other hold the very same tile as band b.
    bool sharesBand(const TiledFace& other, int b) const;

    // Pins a band for reading; the face must outlive the pin.
    TilePin readBand(int b) const;
    // Pins a band for writing, copying it first when a snapshot, the history or another
    // place of this face holds it too; the face must outlive the pin and must not be
    // written elsewhere while it lives.
    TilePin writeBand(int b);

    // Gives every band a tile of its own before the face is written whole (a new face, a face
    // that a snapshot holds whole): when every band is shared, the new tiles lie in one block,
    // so that the face's rows follow each other at one stride, as in a picture.
    void ownEveryBand();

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
    IntSize size_;
    PixelFormat format_ = PixelFormat::bgr8;
    int bandRows_ = 0;
    std::vector<std::shared_ptr<Tile>> tiles_;
};
