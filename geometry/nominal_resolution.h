// Nominal resolution: at the centre of the view one canvas pixel covers the angle of one
// face pixel. A face spans 90° with F pixels, so N canvas pixels span 2 × arctan(N / F) and
// an angle θ needs F × tan(θ / 2) pixels.
#pragma once

#include "base/angles.h"
#include "base/int_size.h"
#include "geometry/field_of_view.h"

class SixImage;

// The field of view a view starts with when no document had one: 90° by 75°.
inline constexpr FieldOfView defaultFieldOfView{90.0f * degreesToRadians, 75.0f * degreesToRadians};

// The angle in radians that canvasPixels cover along an axis on which the face has
// facePixels, computed from the sizes in single precision.
float nominalAngle(int canvasPixels, int facePixels);

// The canvas pixels that cover angle (radians) at nominal resolution, truncated toward zero.
int nominalPixels(float angle, int facePixels);

// The field of view of a canvas of that size at the resolution of the document's Front;
// (0, 0) for an empty canvas or a document without faces, with a warning box while
// runtime debugging is on.
FieldOfView calculateNominalFOV(const SixImage& document, IntSize canvasSize);

// The canvas size that shows the field of view at the resolution of the document's Front;
// 0 × 0 for a zero angle or a document without faces, with a warning box while runtime
// debugging is on.
IntSize calculateNominalSize(const SixImage& document, FieldOfView fov);
