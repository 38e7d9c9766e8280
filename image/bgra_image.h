// A 32-bit image with alpha (blue, green, red, alpha; bottom row first; stride 4 × width),
// used for the control bar's button pictures.
#pragma once

#include "base/image_alloc_callback.h"
#include "image/bgr_image.h"

#include <cstdint>
#include <memory>

struct KeyColour {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
};

class BGRAImage {
public:
    // A 32-bit copy of a 24-bit picture: pixels equal to the key colour get alpha 0, every
    // other pixel alpha 255.
    BGRAImage(const BGRImage& source, KeyColour keyColour);
    virtual ~BGRAImage();

    BGRAImage(const BGRAImage&) = delete;
    BGRAImage& operator=(const BGRAImage&) = delete;

    // The allocation callback for decoders: the context is a BGRAImage built with
    // BGRAImage::empty(); stride 4 × width, 4 bytes per pixel.
    static ImageAllocation allocate(IntSize size, int sourceBytesPerPixel, void* context);

    static std::unique_ptr<BGRAImage> empty() {
        return std::unique_ptr<BGRAImage>(new BGRAImage());
    }

    IntSize size() const { return {width, height}; }
    std::uint8_t* pixel(int x, int y) { return pixels + std::ptrdiff_t(y) * stride + x * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return pixels + std::ptrdiff_t(y) * stride + x * 4;
    }

    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;

private:
    BGRAImage() = default;
};
