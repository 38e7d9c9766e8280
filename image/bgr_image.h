// The 24-bit picture every face, view and canvas file is held in: blue, green, red bytes,
// the bottom row first, rows padded to a multiple of 4 bytes. This is the layout of a BMP
// file and of GL's pixel transfer, so buffers pass to either without conversion.
// BGRImage never frees pixel memory; its subclasses decide who owns it.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"

#include <cstddef>
#include <cstdint>

class BGRImage {
public:
    virtual ~BGRImage();

    BGRImage(const BGRImage&) = delete;
    BGRImage& operator=(const BGRImage&) = delete;

    // Bytes per row of a 24-bit image: 3 × width rounded up to a multiple of 4.
    static constexpr int strideFor(int width) { return ((3 * width + 3) / 4) * 4; }

    IntSize size() const { return {width, height}; }
    std::size_t byteCount() const { return std::size_t(stride) * std::size_t(height); }
    std::uint8_t* row(int y) { return pixels + std::ptrdiff_t(y) * stride; }
    const std::uint8_t* row(int y) const { return pixels + std::ptrdiff_t(y) * stride; }
    std::uint8_t* pixel(int x, int y) { return row(y) + std::ptrdiff_t(x) * 3; }
    const std::uint8_t* pixel(int x, int y) const { return row(y) + std::ptrdiff_t(x) * 3; }

    // Copies the source rectangle into the destination rectangle of this image, scaling by
    // nearest pixel. Origins are lower-left pixels; nothing is clipped; source and
    // destination must be different images. An empty rectangle on either side copies nothing:
    // no pixel of an empty source can be stretched over the destination.
    void copyRect(const BGRImage& source, IntPoint sourceOrigin, IntSize sourceSize,
                  IntPoint destinationOrigin, IntSize destinationSize);

    // Turns a square image a quarter turn in place: counter-clockwise when the flag is set,
    // clockwise when it is clear; the two undo each other.
    void rotateQuarter(bool counterClockwise);

    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;

protected:
    explicit BGRImage(IntSize size);
    BGRImage() = default;
};
