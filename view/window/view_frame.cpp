#include "view/window/view_frame.h"

#include "geometry/nominal_resolution.h"

#include <cstring>

namespace {

bool bothAnglesSet(FieldOfView fov) {
    return fov.horizontal != 0.0f && fov.vertical != 0.0f;
}

} // namespace

void ViewFrame::setDocument(const PaintedSixImage* document) {
    if (document != document_) {
        zoom_.reset();
        documentFieldOfView_ = {};
        showsDocumentFieldOfView_ = false;
    }
    document_ = document;
    viewChanged_ = true;
}

IntSize ViewFrame::faceSize() const {
    return document_ != nullptr ? document_->faceSize(CubeFace::Front) : IntSize{};
}

void ViewFrame::followDocument(IntSize viewSize) {
    if (const IntSize size = sizedFor_.value_or(viewSize);
        !zoom_.isFixed() && size.width > 0 && size.height > 0) {
        zoom_.actualPixels(size);
        sizedFor_.reset();
    }
    const FieldOfView fov = document_->fieldOfView();
    if (bothAnglesSet(fov)) {
        if (fov != documentFieldOfView_) {
            documentFieldOfView_ = fov;
            showsDocumentFieldOfView_ = true;
        }
    } else if (bothAnglesSet(documentFieldOfView_)) {
        // The paint is over: the zoom goes on from the view that was painted.
        if (showsDocumentFieldOfView_) {
            zoom_.showFieldOfView(documentFieldOfView_, viewSize, faceSize());
        }
        documentFieldOfView_ = {};
        showsDocumentFieldOfView_ = false;
    }
}

void ViewFrame::leaveDocumentFieldOfView(IntSize viewSize) {
    followDocument(viewSize);
    if (showsDocumentFieldOfView_) {
        zoom_.showFieldOfView(documentFieldOfView_, viewSize, faceSize());
        showsDocumentFieldOfView_ = false;
    }
}

FieldOfView ViewFrame::fieldOfViewFor(IntSize viewSize) {
    if (document_ == nullptr) {
        return {};
    }
    followDocument(viewSize);
    if (showsDocumentFieldOfView_) {
        return documentFieldOfView_;
    }
    if (zoom_.scale(viewSize) == 1.0f) {
        // Actual pixels: the nominal field of view itself, to the last bit.
        return calculateNominalFOV(*document_, viewSize);
    }
    return zoom_.fieldOfView(viewSize, faceSize());
}

FieldOfView ViewFrame::fieldOfViewForCanvas(IntSize viewSize, IntSize canvasSize) {
    if (document_ == nullptr) {
        return {};
    }
    followDocument(viewSize);
    if (showsDocumentFieldOfView_) {
        return documentFieldOfView_;
    }
    // The canvas's longer side covers the angle the view's longer side shows.
    return zoom_.fieldOfView(canvasSize, faceSize());
}

bool ViewFrame::showsDocumentFieldOfView(IntSize viewSize) {
    if (document_ == nullptr) {
        return false;
    }
    followDocument(viewSize);
    return showsDocumentFieldOfView_;
}

void ViewFrame::sizeForView(IntSize viewSize) {
    zoom_.reset();
    sizedFor_ = viewSize;
}

bool ViewFrame::zoomBy(float factor, IntSize viewSize) {
    if (document_ == nullptr) {
        return false;
    }
    const FieldOfView before = fieldOfViewFor(viewSize);
    leaveDocumentFieldOfView(viewSize);
    zoom_.zoomBy(factor, viewSize, faceSize());
    const bool changed = fieldOfViewFor(viewSize) != before;
    viewChanged_ = viewChanged_ || changed;
    return changed;
}

bool ViewFrame::zoomToActualPixels(IntSize viewSize) {
    if (document_ == nullptr) {
        return false;
    }
    const FieldOfView before = fieldOfViewFor(viewSize);
    leaveDocumentFieldOfView(viewSize);
    zoom_.actualPixels(viewSize);
    const bool changed = fieldOfViewFor(viewSize) != before;
    viewChanged_ = viewChanged_ || changed;
    return changed;
}

float ViewFrame::zoomScale(IntSize viewSize) {
    if (document_ == nullptr) {
        return 1.0f;
    }
    followDocument(viewSize);
    if (showsDocumentFieldOfView_) {
        ViewZoom shown;
        shown.showFieldOfView(documentFieldOfView_, viewSize, faceSize());
        return shown.scale(viewSize);
    }
    return zoom_.scale(viewSize);
}

ViewFrame::Outcome ViewFrame::prepare(bool full, float heading, float pitch, IntSize viewSize) {
    if (resizePending_) {
        return Outcome::Suspended;
    }
    const bool madeAnew = pictures_.ensureSize(viewSize);
    if (!full && !madeAnew && !viewChanged_) {
        return Outcome::Kept;
    }
    viewChanged_ = false;
    const FieldOfView fov =
        fieldOfViewFor({viewSize.width / pixelScale_, viewSize.height / pixelScale_});
    RawImage& picture = previewMode_ ? *pictures_.preview() : *pictures_.view();
    if (document_ != nullptr) {
        document_->renderWindowView(heading, pitch, fov, picture, exposure_);
    } else if (picture.pixels != nullptr) {
        std::memset(picture.pixels, 0, picture.byteCount());
    }
    showsPreview_ = previewMode_;
    indicator_ = positionIndicatorValues(heading, pitch);
    return Outcome::Rendered;
}
