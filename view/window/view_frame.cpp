#include "view/window/view_frame.h"

#include "geometry/nominal_resolution.h"

#include <cstring>

FieldOfView ViewFrame::fieldOfViewFor(IntSize viewSize) const {
    if (document_ == nullptr) {
        return {};
    }
    const FieldOfView fov = document_->fieldOfView();
    if (fov.horizontal != 0.0f && fov.vertical != 0.0f) {
        return fov;
    }
    return calculateNominalFOV(*document_, viewSize);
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
    const FieldOfView fov = fieldOfViewFor(viewSize);
    RawImage& picture = previewMode_ ? *pictures_.preview() : *pictures_.view();
    if (document_ != nullptr) {
        document_->renderWindowView(heading, pitch, fov, picture);
    } else if (picture.pixels != nullptr) {
        std::memset(picture.pixels, 0, picture.byteCount());
    }
    showsPreview_ = previewMode_;
    indicator_ = positionIndicatorValues(heading, pitch);
    return Outcome::Rendered;
}
