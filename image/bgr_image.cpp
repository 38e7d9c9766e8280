#include "image/bgr_image.h"

#include "image/quarter_turn.h"

#include <cstring>

BGRImage::BGRImage(IntSize size)
    : width(size.width), height(size.height), stride(strideFor(size.width)) {}

BGRImage::~BGRImage() {
    width = 0;
    height = 0;
    stride = 0;
}

void BGRImage::copyRect(const BGRImage& source, IntPoint sourceOrigin, IntSize sourceSize,
                        IntPoint destinationOrigin, IntSize destinationSize) {
    const int sx = sourceOrigin.x, sy = sourceOrigin.y;
    const int sw = sourceSize.width, sh = sourceSize.height;
    const int dx = destinationOrigin.x, dy = destinationOrigin.y;
    const int dw = destinationSize.width, dh = destinationSize.height;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    if (sw == dw) {
        if (sh == dh && sw == source.width && dw == width) {
            // Whole rows of equal layout: one block, padding included.
            std::memcpy(row(dy), source.row(sy), std::size_t(sh) * std::size_t(stride));
            return;
        }
        for (int i = 0; i < dh; ++i) {
            const int sourceRow = sy + int((std::int64_t(i) * sh) / dh);
            std::memcpy(pixel(dx, dy + i), source.pixel(sx, sourceRow), std::size_t(3) * dw);
        }
        return;
    }
    for (int i = 0; i < dh; ++i) {
        const int sourceRow = sy + int((std::int64_t(i) * sh) / dh);
        const std::uint8_t* from = source.row(sourceRow);
        std::uint8_t* to = pixel(dx, dy + i);
        for (int j = 0; j < dw; ++j, to += 3) {
            const std::uint8_t* p =
                from + std::ptrdiff_t(sx + int((std::int64_t(j) * sw) / dw)) * 3;
            to[0] = p[0];
            to[1] = p[1];
            to[2] = p[2];
        }
    }
}

void BGRImage::rotateQuarter(bool counterClockwise) {
    turnSquareQuarter(
        width, 3, [this](int column, int row) { return pixel(column, row); }, counterClockwise);
}
