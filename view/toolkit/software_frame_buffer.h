// A frame buffer in memory that the widgets draw on exactly as on GL: the same clipping,
// the same bytes, and triangles filled by GL's rule (corners snapped to 1/256 pixel, a pixel
// filled when its centre lies inside, centres on an edge given to one side only). Tests
// compare it with GL; it also serves wherever no GL context is at hand.
#pragma once

#include "base/int_size.h"
#include "image/raw_image.h"
#include "view/toolkit/pixel_transfer.h"

#include <vector>

class SoftwareFrameBuffer : public PixelTransfer {
public:
    // A black frame buffer of that size whose model-view starts at windowModelViewOffset,
    // as the view window's does.
    explicit SoftwareFrameBuffer(IntSize size);

    // The pixels, in the layout of BGRImage (blue, green, red; bottom row first), which is
    // also how GLDIBImage holds what its framebuffer showed.
    const RawImage& pixels() const { return frame_; }
    RawImage& pixels() { return frame_; }

    void readRGB(IntPoint origin, BGRImage& into) override;
    void drawRGB(IntPoint origin, const BGRImage& picture) override;
    void drawBGR(IntPoint origin, const BGRImage& picture) override;
    void drawBGRDoubled(IntPoint origin, const BGRImage& picture, IntSize shown) override;
    void tileBGR(IntSize area, const BGRImage& picture) override;
    void fillTriangle(const Triangle& triangle, RGBColour colour) override;
    void pushTranslation(float x, float y) override;
    void popTranslation() override;

private:
    // Draws the part of the picture that lies inside limit (from the frame's origin) and
    // inside the frame.
    void drawPixels(IntPoint origin, const BGRImage& picture, bool redFirst, IntSize limit);

    RawImage frame_;
    TriangleCorner translation_{windowModelViewOffset, windowModelViewOffset};
    std::vector<TriangleCorner> savedTranslations_;
};
