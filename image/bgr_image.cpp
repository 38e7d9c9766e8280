#include "image/bgr_image.h"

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
    const int n = width;
    auto at = [this](int column, int row) { return pixel(column, row); };
    auto move = [](std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 3); };
    std::uint8_t temporary[3];
    for (int r = 0; r < n / 2; ++r) {
        for (int c = 0; c < (n + 1) / 2; ++c) {
            std::uint8_t* a = at(c, r);
            std::uint8_t* b = at(r, n - 1 - c);
            std::uint8_t* d = at(n - 1 - c, n - 1 - r);
            std::uint8_t* e = at(n - 1 - r, c);
            move(temporary, a);
            if (counterClockwise) {
                // new (c, r) = old (r, n−1−c): each pixel takes the one a quarter turn on.
                move(a, b);
                move(b, d);
                move(d, e);
                move(e, temporary);
            } else {
                move(a, e);
                move(e, d);
                move(d, b);
                move(b, temporary);
            }
        }
    }
}
