#include "view/toolkit/image_widget.h"

#include <algorithm>

void ImageWidget::draw(PixelTransfer& target, IntSize windowSize, bool) {
    if (image_ == nullptr) {
        return;
    }
    if (doubled_) {
        target.drawBGRDoubled(resolvePosition(windowSize), *image_, size());
    } else {
        target.drawBGR(resolvePosition(windowSize), *image_);
    }
}

void ImageWidget::setImage(const BGRImage* image) {
    image_ = image;
    doubled_ = false;
    setSize(image != nullptr ? image->size() : IntSize{});
}

void ImageWidget::setDoubledImage(const BGRImage* image, IntSize size) {
    image_ = image;
    doubled_ = true;
    setSize(image != nullptr ? IntSize{std::clamp(size.width, 0, 2 * image->width),
                                       std::clamp(size.height, 0, 2 * image->height)}
                             : IntSize{});
}
