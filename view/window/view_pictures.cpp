#include "view/window/view_pictures.h"

#include <algorithm>
#include <cstring>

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

namespace {

// Doubles one preview row into a view row of width pixels, from the last pixel backwards, so
// that it also works where the two rows share memory (the destination never lies before the
// source).
void expandRow(const std::uint8_t* source, std::uint8_t* destination, int width) {
    int c = width - 1;
    if (c % 2 == 0) {
        // An odd width: the last view pixel has no partner.
        const std::uint8_t* s = source + std::ptrdiff_t(c / 2) * 3;
        const std::uint8_t b = s[0], g = s[1], r = s[2];
        std::uint8_t* d = destination + std::ptrdiff_t(c) * 3;
        d[0] = b;
        d[1] = g;
        d[2] = r;
        --c;
    }
    for (; c > 0; c -= 2) {
        const std::uint8_t* s = source + std::ptrdiff_t(c / 2) * 3;
        const std::uint8_t b = s[0], g = s[1], r = s[2];
        std::uint8_t* d = destination + std::ptrdiff_t(c - 1) * 3;
        d[0] = b;
        d[1] = g;
        d[2] = r;
        d[3] = b;
        d[4] = g;
        d[5] = r;
    }
}

} // namespace

void ViewPictures::expandPreview() {
    if (!view_) {
        return;
    }
    RawImage& view = *view_;
    const RawImage& preview = *preview_;
    // View row r comes from preview row r / 2, which lies at or before it in the memory;
    // walking from the top row down reads every preview row before the view overwrites it.
    // Rows 2k + 1 and 2k are alike, so the lower one is a copy: preview row k lies wholly
    // below view row 2k for k > 0, and for k = 0 the copy comes after row 0 was read.
    int r = view.height - 1;
    if (r % 2 == 0) {
        expandRow(preview.row(r / 2), view.row(r), view.width);
        --r;
    }
    const std::size_t rowBytes = std::size_t(view.width) * 3;
    for (; r > 0; r -= 2) {
        expandRow(preview.row(r / 2), view.row(r), view.width);
        std::memcpy(view.row(r - 1), view.row(r), rowBytes);
    }
}
