// Row access to a face: the address of every row, with every tile of the face pinned for as
// long as the access lives. The renderers, the conversions and the codecs read and write a
// face through it, row by row or pixel by pixel, as they would a picture held in one block;
// rows of one tile follow each other at rowStride bytes, which the view tracer uses to stay
// on one tile for a run of samples.
#pragma once

#include "base/int_size.h"
#include "face_store/pixel_format.h"
#include "face_store/tile.h"
#include "face_store/tiled_face.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Byte>
class FaceRowTable {
public:
    IntSize size() const { return size_; }
    int width() const { return size_.width; }
    int height() const { return size_.height; }
    PixelFormat format() const { return format_; }
    bool empty() const { return rows_.empty(); }

    Byte* row(int y) const { return rows_[std::size_t(y)]; }
    Byte* pixel(int x, int y) const {
        return rows_[std::size_t(y)] + std::ptrdiff_t(x) * bytesPerPixel(format_);
    }
    // The row addresses, bottom row first.
    Byte* const* rows() const { return rows_.data(); }

    // Rows lie in bands of bandRows() (a power of two) rows, the last band maybe shorter;
    // inside a band, row y + 1 lies rowStride() bytes after row y.
    int bandShift() const { return bandShift_; }
    int bandRows() const { return 1 << bandShift_; }
    std::ptrdiff_t rowStride() const { return stride_; }
    // The bytes from the first row of the band holding row y to the end of its last row, at
    // rowStride bytes a row.
    std::size_t bandBytes(int y) const {
        const int first = (y >> bandShift_) << bandShift_;
        const int rows = std::min(bandRows(), size_.height - first);
        return std::size_t(rows) * std::size_t(stride_);
    }
    // Bytes that may be read after the last row of every band (a face's tiles hold a few; a
    // picture in one block none).
    std::size_t spareBytes() const { return spare_; }

protected:
    FaceRowTable() = default;
    // The rows of a picture held in one block, bottom row first: one band.
    FaceRowTable(Byte* pixels, IntSize size, std::ptrdiff_t stride, PixelFormat format)
        : size_(size), format_(format), stride_(stride) {
        if (pixels == nullptr || size.width <= 0 || size.height <= 0) {
            size_ = {};
            return;
        }
        bandShift_ = std::bit_width(unsigned(size.height - 1));
        rows_.resize(std::size_t(size.height));
        for (int y = 0; y < size.height; ++y) {
            rows_[std::size_t(y)] = pixels + std::ptrdiff_t(y) * stride;
        }
    }
    // The rows of face, each tile pinned by pinBand(face, b) into pins.
    template <typename Face, typename PinBand>
    void pinBands(Face& face, std::vector<TilePin>& pins, PinBand pinBand) {
        if (face.empty()) {
            return;
        }
        size_ = face.size();
        format_ = face.format();
        bandShift_ = std::countr_zero(unsigned(face.bandRows()));
        stride_ = std::ptrdiff_t(face.rowBytes());
        spare_ = Tile::spareBytes;
        rows_.reserve(std::size_t(size_.height));
        pins.reserve(std::size_t(face.bandCount()));
        for (int b = 0; b < face.bandCount(); ++b) {
            pins.push_back(pinBand(face, b));
            Byte* first = pins.back().writablePixels();
            for (int y = 0; y < face.band(b).height(); ++y) {
                rows_.push_back(first + std::ptrdiff_t(y) * stride_);
            }
        }
        // Tiles that lie in one block, one after the other, are one band to the reader.
        bool oneBlock = true;
        for (int y = bandRows(); oneBlock && y < size_.height; y += bandRows()) {
            oneBlock = rows_[std::size_t(y)] == rows_[0] + std::ptrdiff_t(y) * stride_;
        }
        if (oneBlock) {
            bandShift_ = std::bit_width(unsigned(size_.height - 1));
        }
    }

private:
    IntSize size_;
    PixelFormat format_ = PixelFormat::bgr8;
    int bandShift_ = 0;
    std::ptrdiff_t stride_ = 0;
    std::size_t spare_ = 0;
    std::vector<Byte*> rows_;
};

class FaceReader : public FaceRowTable<const std::uint8_t> {
public:
    FaceReader() = default;
    // Pins every tile of face for reading; face must outlive the reader.
    explicit FaceReader(const TiledFace& face);
    // The rows of a picture held in one block (stride bytes a row, bottom row first); it
    // pins nothing, and the picture must outlive the reader.
    FaceReader(const std::uint8_t* pixels, IntSize size, std::ptrdiff_t stride,
               PixelFormat format = PixelFormat::bgr8)
        : FaceRowTable(pixels, size, stride, format) {}

private:
    std::vector<TilePin> pins_;
};

class FaceWriter : public FaceRowTable<std::uint8_t> {
public:
    FaceWriter() = default;
    // Pins every tile of face for writing, copying first those that a snapshot or the history
    // holds too; face must outlive the writer and is written only through it meanwhile.
    // Different rows may be written from different threads.
    explicit FaceWriter(TiledFace& face);
    FaceWriter(std::uint8_t* pixels, IntSize size, std::ptrdiff_t stride,
               PixelFormat format = PixelFormat::bgr8)
        : FaceRowTable(pixels, size, stride, format) {}

private:
    std::vector<TilePin> pins_;
};
