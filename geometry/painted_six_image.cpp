#include "geometry/painted_six_image.h"

#include "geometry/parallel_tasks.h"
#include "geometry/sent_view_renderer.h"
#include "image/gl_dib_image.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t canvasByteCount(IntSize size) {
    return std::size_t(size.width) * std::size_t(size.height) *
           std::size_t(PaintedSixImage::canvasBytesPerPixel);
}

} // namespace

PaintedSixImage::PaintedSixImage() = default;

PaintedSixImage::PaintedSixImage(IntSize sideSize, IntSize capSize, PixelFormat format)
    : SixImage(sideSize, capSize, format) {}

PaintedSixImage::~PaintedSixImage() = default;

bool PaintedSixImage::renderViewRegion(IntPoint origin, IntSize regionSize, IntSize canvasSize,
                                       int bytesPerPixel, std::uint8_t* destination) {
    if (!renderSentViewRegion(faceImages(), heading_, pitch_, fov_, origin, regionSize, canvasSize,
                              bytesPerPixel, destination, 1, canvasExposure_)) {
        return false;
    }
    renderedExposure_ = canvasExposure_;
    if (destination != canvasPixels()) {
        copyRegionIntoCanvas(origin, regionSize, bytesPerPixel, destination);
    }
    return true;
}

void PaintedSixImage::copyRegionIntoCanvas(IntPoint origin, IntSize regionSize, int bytesPerPixel,
                                           const std::uint8_t* region) {
    // Only the part of the region that lies on the canvas is copied.
    const std::int64_t x0 = origin.x, y0 = origin.y;
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -x0);
    const std::int64_t endColumn = std::min<std::int64_t>(regionSize.width, canvasSize_.width - x0);
    const std::int64_t firstRow = std::max<std::int64_t>(0, -y0);
    const std::int64_t endRow = std::min<std::int64_t>(regionSize.height, canvasSize_.height - y0);
    if (canvasPixels_.empty() || firstColumn >= endColumn || firstRow >= endRow) {
        return;
    }
    const std::int64_t regionStride = std::int64_t(regionSize.width) * bytesPerPixel;
    for (std::int64_t j = firstRow; j < endRow; ++j) {
        const std::uint8_t* from = region + j * regionStride + firstColumn * bytesPerPixel;
        std::uint8_t* to = canvasPixels_.data() +
                           ((y0 + j) * canvasSize_.width + x0 + firstColumn) * canvasBytesPerPixel;
        for (std::int64_t k = firstColumn; k < endColumn; ++k) {
            std::memcpy(to, from, 3);
            to[3] = 255;
            from += bytesPerPixel;
            to += canvasBytesPerPixel;
        }
    }
}

void PaintedSixImage::renderSentView(IntSize size) {
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    if (size != canvasSize_) {
        resetCanvas(size);
    }
    // The whole canvas on every core: the bytes are the one-thread bytes.
    renderSentViewRegion(faceImages(), heading_, pitch_, fov_, {0, 0}, canvasSize_, canvasSize_,
                         canvasBytesPerPixel, canvasPixels_.data(), allThreads, canvasExposure_);
    renderedExposure_ = canvasExposure_;
    glSetupPending_ = true;
    topRowExcluded_ = false;
    cornersExcluded_ = false;
}

void PaintedSixImage::resetCanvas(IntSize size) {
    if (size.width < 0 || size.height < 0) {
        return;
    }
    // The new canvas is complete before the old one goes.
    std::vector<std::uint8_t> pixels(canvasByteCount(size), 255);
    canvasPixels_.swap(pixels);
    canvasSize_ = size;
    // Paint on a white canvas is taken back at the exposure a render would show now.
    renderedExposure_ = canvasExposure_;
    topRowExcluded_ = false;
    cornersExcluded_ = false;
}
