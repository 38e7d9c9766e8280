// The camera of a perspective view: the rotation from camera to world space and the extent
// of the picture on the camera plane z = −0.5, which covers [−tx/2, tx/2] × [−ty/2, ty/2].
#pragma once

#include "base/quaternion.h"
#include "geometry/field_of_view.h"

#include <cmath>

struct ViewFrustum {
    Quaternion rotation;
    float tx = 0.0f; // tan(horizontal / 2)
    float ty = 0.0f; // tan(vertical / 2)
};

inline ViewFrustum makeViewFrustum(float heading, float pitch, FieldOfView fov) {
    return {viewRotation(heading, pitch), float(std::tan(double(fov.horizontal) / 2.0)),
            float(std::tan(double(fov.vertical) / 2.0))};
}
