#include "view/window/view_pictures.h"

#include <algorithm>

bool ViewPictures::ensureSize(IntSize viewSize) {
    viewSize = {std::max(viewSize.width, 0), std::max(viewSize.height, 0)};
    if (view_ && view_->size() == viewSize) {
        return false;
    }
    preview_.reset();
    view_.reset();
    view_ = std::make_unique<RawImage>(viewSize);
    preview_ = std::make_unique<RawImage>(previewSizeFor(viewSize), view_->pixels);
    return true;
}
