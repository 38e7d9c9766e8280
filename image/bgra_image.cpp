#include "image/bgra_image.h"

BGRAImage::BGRAImage(const BGRImage& source, KeyColour keyColour)
    : width(source.width), height(source.height), stride(4 * source.width) {
    pixels = new std::uint8_t[std::size_t(stride) * std::size_t(height) + 1];
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = source.row(y);
        std::uint8_t* to = pixel(0, y);
        for (int x = 0; x < width; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            const bool key =
                from[0] == keyColour.blue && from[1] == keyColour.green && from[2] == keyColour.red;
            to[3] = key ? 0 : 255;
        }
    }
}

BGRAImage::~BGRAImage() {
    delete[] pixels;
    pixels = nullptr;
    width = height = stride = 0;
}

ImageAllocation BGRAImage::allocate(IntSize size, int /*sourceBytesPerPixel*/, void* context) {
    auto* image = static_cast<BGRAImage*>(context);
    delete[] image->pixels;
    image->pixels = nullptr;
    image->width = size.width;
    image->height = size.height;
    image->stride = 4 * size.width;
    image->pixels = new std::uint8_t[std::size_t(image->stride) * std::size_t(size.height) + 1];
    return {image->stride, 4, image->pixels};
}
