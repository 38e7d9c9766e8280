#include "view/toolkit/image_widget.h"

void ImageWidget::draw(PixelTransfer& target, IntSize windowSize, bool) {
    if (image_ != nullptr) {
        target.drawBGR(resolvePosition(windowSize), *image_);
    }
}

void ImageWidget::setImage(const BGRImage* image) {
    image_ = image;
    setSize(image != nullptr ? image->size() : IntSize{});
}
