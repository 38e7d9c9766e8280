#include "image/raw_image.h"

#include <cstring>
#include <new>

namespace {

std::uint8_t* allocatePixels(std::size_t bytes) {
    // Zero bytes still get a valid pointer, so that every owned image has memory.
    return new std::uint8_t[bytes == 0 ? 1 : bytes];
}

} // namespace

RawImage::RawImage(IntSize size) : BGRImage(size) {
    pixels = allocatePixels(byteCount());
    std::memset(pixels, 0, byteCount());
    ownsPixels = true;
}

RawImage::RawImage(IntSize size, std::uint8_t* borrowedPixels) : BGRImage(size) {
    pixels = borrowedPixels;
    ownsPixels = false;
}

RawImage::~RawImage() {
    if (ownsPixels) {
        delete[] pixels;
    }
    pixels = nullptr;
}

ImageAllocation RawImage::allocate(IntSize size, int /*sourceBytesPerPixel*/, void* context) {
    auto* image = static_cast<RawImage*>(context);
    if (image->ownsPixels) {
        delete[] image->pixels;
        image->pixels = nullptr;
        image->ownsPixels = false;
    }
    image->width = size.width;
    image->height = size.height;
    image->stride = strideFor(size.width);
    image->pixels = allocatePixels(image->byteCount());
    image->ownsPixels = true;
    return {image->stride, 3, image->pixels};
}
