// The two pictures of the view area: the full-size view picture and the half-size preview
// that lives in the beginning of the same memory. While the view moves, the view is rendered
// into the preview, which the drawing shows doubled (view pixel (c, r) is preview pixel
// (c / 2, r / 2)).
#pragma once

#include "base/int_size.h"
#include "image/raw_image.h"

#include <memory>

class ViewPictures {
public:
    // The preview's size for a view size: half of it, rounded up.
    static IntSize previewSizeFor(IntSize viewSize) {
        return {(viewSize.width + 1) / 2, (viewSize.height + 1) / 2};
    }

    // Makes both pictures of that size (the view picture black) unless they already are;
    // true when they were made anew. A negative side counts as 0.
    bool ensureSize(IntSize viewSize);

    RawImage* view() { return view_.get(); }
    const RawImage* view() const { return view_.get(); }
    RawImage* preview() { return preview_.get(); }
    const RawImage* preview() const { return preview_.get(); }

private:
    // The preview borrows the view's memory, so it goes first.
    std::unique_ptr<RawImage> view_;
    std::unique_ptr<RawImage> preview_;
};
