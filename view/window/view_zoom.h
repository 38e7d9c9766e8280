// How large the panorama shows in the view area: the zoom, as view pixels per face pixel at
// the centre of the view (1 is actual pixels, the nominal field of view of the area). The zoom
// holds the angle across the longer side of the view area, so that a larger window (a
// maximised one) shows the same part of the panorama larger, not a wider and more distorted
// one. Until it is fixed the zoom is actual pixels of whatever size it is asked for.
#pragma once

#include "base/angles.h"
#include "base/int_size.h"
#include "geometry/field_of_view.h"

class ViewZoom {
public:
    // One Zoom In or Zoom Out.
    static constexpr float step = 1.4142135f;
    // The closest look: this many view pixels per face pixel.
    static constexpr float largestScale = 16.0f;
    // The widest look: the longer side of the view covers at most this angle (radians).
    static constexpr float widestAngle = 160.0f * degreesToRadians;

    bool isFixed() const { return longerSide_ > 0; }
    // Back to following actual pixels.
    void reset() { longerSide_ = 0; }

    // View pixels per face pixel that a view area of that size shows; 1 until fixed.
    float scale(IntSize view) const;
    // The field of view of a view area (or a canvas) of that size with faces of faceSize;
    // (0, 0) for an empty size or faces.
    FieldOfView fieldOfView(IntSize view, IntSize faceSize) const;

    // Fixes the zoom at actual pixels for a view area of that size.
    void actualPixels(IntSize view);
    // Fixes the zoom at scale for that size, within the limits; false when that changed
    // nothing (already at the limit).
    bool setScale(float scale, IntSize view, IntSize faceSize);
    // Zooms in (factor above 1) or out from the scale shown at that size.
    bool zoomBy(float factor, IntSize view, IntSize faceSize);
    // Fixes the zoom so that the longer side of the view area covers the angle that fov gives
    // that axis.
    void showFieldOfView(FieldOfView fov, IntSize view, IntSize faceSize);

    // The scales the limits allow for that view and face size.
    static float smallestScale(IntSize view, IntSize faceSize);

private:
    float scale_ = 1.0f;
    // The longer side of the view area the scale was fixed for; 0 while not fixed.
    int longerSide_ = 0;
};
