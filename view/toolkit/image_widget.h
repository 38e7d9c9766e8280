// A picture drawn as it is, unscaled, or doubled (each pixel two by two): the view area shows
// the rendered view through one, and while the view moves its half-size preview doubled.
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
    // Shows the picture (not owned) doubled, cut to size (at most twice the picture's), and
    // takes that size.
    void setDoubledImage(const BGRImage* image, IntSize size);
    const BGRImage* image() const { return image_; }
    bool doubled() const { return doubled_; }

private:
    const BGRImage* image_ = nullptr;
    bool doubled_ = false;
};
