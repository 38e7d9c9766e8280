#include "view/window/view_pictures.h"

bool ViewPictures::ensureSize(IntSize viewSize) {
    if (view_ && view_->size() == viewSize) {
        return false;
    }
    preview_.reset();
    view_.reset();
    view_ = std::make_unique<RawImage>(viewSize);
    preview_ = std::make_unique<RawImage>(previewSizeFor(viewSize), view_->pixels);
    return true;
}

void ViewPictures::expandPreview() {
    if (!view_) {
        return;
    }
    RawImage& view = *view_;
    const RawImage& preview = *preview_;
    // Row r of the view lies at or beyond row r / 2 of the preview, and within a row column
    // c at or beyond column c / 2, so walking backwards reads every preview pixel before the
    // view overwrites it.
    for (int r = view.height - 1; r >= 0; --r) {
        const std::uint8_t* source = preview.row(r / 2);
        std::uint8_t* destination = view.row(r);
        for (int c = view.width - 1; c >= 0; --c) {
            const std::uint8_t* s = source + std::ptrdiff_t(c / 2) * 3;
            std::uint8_t* d = destination + std::ptrdiff_t(c) * 3;
            const std::uint8_t b = s[0], g = s[1], red = s[2];
            d[0] = b;
            d[1] = g;
            d[2] = red;
        }
    }
}
