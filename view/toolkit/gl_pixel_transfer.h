// The pixel transfers of the widgets in the GL context that is current when they are called
// (the view window's, or an offscreen one): pixel drawing and reading at window positions,
// immediate-mode triangles through the current matrices. It holds no GL objects, so one
// instance serves any context, and it puts back every setting it changes.
#pragma once

#include "base/int_size.h"
#include "view/toolkit/pixel_transfer.h"

class GLPixelTransfer : public PixelTransfer {
public:
    // The window coordinates the widgets expect, in the current context: the viewport over
    // the whole client area, an orthographic projection of one unit a pixel with y upward,
    // and the model-view translated by windowModelViewOffset.
    static void setUpWindowCoordinates(IntSize clientSize);

    void readRGB(IntPoint origin, BGRImage& into) override;
    void drawRGB(IntPoint origin, const BGRImage& picture) override;
    void drawBGR(IntPoint origin, const BGRImage& picture) override;
    void fillTriangle(const Triangle& triangle, RGBColour colour) override;
    void pushTranslation(float x, float y) override;
    void popTranslation() override;
};
