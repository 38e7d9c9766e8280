// A picture drawn as it is, unscaled: the view area shows the rendered view through one.
#pragma once

#include "image/bgr_image.h"
#include "view/toolkit/widget.h"

class ImageWidget : public Widget {
public:
    // No picture and a size of 0 x 0 until setImage.
    explicit ImageWidget(IntPoint position) : Widget(position, {}) {}

    void draw(PixelTransfer& target, IntSize windowSize, bool force) override;

    // Shows the picture (not owned; null for none) and takes its size.
    virtual void setImage(const BGRImage* image);
    const BGRImage* image() const { return image_; }

private:
    const BGRImage* image_ = nullptr;
};
