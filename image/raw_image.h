// A 24-bit image in ordinary heap memory, or in memory it borrows from another owner.
#pragma once

#include "base/image_alloc_callback.h"
#include "image/bgr_image.h"

#include <memory>

class RawImage : public BGRImage {
public:
    // Allocates and clears stride × height bytes (black, padding included).
    explicit RawImage(IntSize size);
    // Wraps memory somebody else owns; it must hold stride × height bytes of this layout.
    RawImage(IntSize size, std::uint8_t* borrowedPixels);
    ~RawImage() override;

    // The allocation callback for decoders: the context is a RawImage built with
    // RawImage::empty(); the memory is allocated uncleared and owned.
    static ImageAllocation allocate(IntSize size, int sourceBytesPerPixel, void* context);

    // A 0 × 0 image without pixels, ready to receive a decoded picture.
    static std::unique_ptr<RawImage> empty() { return std::unique_ptr<RawImage>(new RawImage()); }

    bool ownsPixels = false;

private:
    RawImage() = default;
};
