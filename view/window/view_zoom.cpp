#include "view/window/view_zoom.h"

#include <algorithm>
#include <cmath>

namespace {

int longerSide(IntSize size) {
    return std::max(size.width, size.height);
}

// The face pixels along the view's longer side.
int faceAlongLongerSide(IntSize view, IntSize faceSize) {
    return view.width >= view.height ? faceSize.width : faceSize.height;
}

float angleFor(int viewPixels, int facePixels, float scale) {
    return float(2.0 * std::atan(double(viewPixels) / (double(facePixels) * double(scale))));
}

} // namespace

float ViewZoom::scale(IntSize view) const {
    if (!isFixed() || longerSide(view) <= 0) {
        return 1.0f;
    }
    // The angle across the longer side stays: the scale grows with the side.
    return longerSide(view) == longerSide_ ? scale_
                                           : float(double(scale_) * longerSide(view) / longerSide_);
}

FieldOfView ViewZoom::fieldOfView(IntSize view, IntSize faceSize) const {
    if (view.width <= 0 || view.height <= 0 || faceSize.width <= 0 || faceSize.height <= 0) {
        return {};
    }
    const float s = scale(view);
    return {angleFor(view.width, faceSize.width, s), angleFor(view.height, faceSize.height, s)};
}

float ViewZoom::smallestScale(IntSize view, IntSize faceSize) {
    const int face = faceAlongLongerSide(view, faceSize);
    if (face <= 0) {
        return largestScale;
    }
    const double widest =
        double(longerSide(view)) / (double(face) * std::tan(double(widestAngle) / 2.0));
    return float(std::min(widest, double(largestScale)));
}

void ViewZoom::actualPixels(IntSize view) {
    scale_ = 1.0f;
    longerSide_ = std::max(longerSide(view), 1);
}

bool ViewZoom::setScale(float scale, IntSize view, IntSize faceSize) {
    if (!std::isfinite(scale) || longerSide(view) <= 0) {
        return false;
    }
    const float clamped = std::clamp(scale, smallestScale(view, faceSize), largestScale);
    const bool changed = !isFixed() || clamped != this->scale(view);
    scale_ = clamped;
    longerSide_ = longerSide(view);
    return changed;
}

bool ViewZoom::zoomBy(float factor, IntSize view, IntSize faceSize) {
    const float before = scale(view);
    return setScale(before * factor, view, faceSize) && scale(view) != before;
}

void ViewZoom::showFieldOfView(FieldOfView fov, IntSize view, IntSize faceSize) {
    const bool wide = view.width >= view.height;
    const float angle = wide ? fov.horizontal : fov.vertical;
    const int face = faceAlongLongerSide(view, faceSize);
    if (angle <= 0.0f || face <= 0 || longerSide(view) <= 0) {
        return;
    }
    setScale(float(double(longerSide(view)) / (double(face) * std::tan(double(angle) / 2.0))), view,
             faceSize);
}
