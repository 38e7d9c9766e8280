// Unit quaternions for view and face rotations: the vector part first, then w.
#pragma once

#include "base/vec3.h"

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

struct AxisAngle {
    Vec3 axis;
    float angle = 0.0f; // radians
};

// The rotation by angle (radians) about axis; the axis is normalised unless its squared
// length is exactly 1.
Quaternion fromAxisAngle(Vec3 axis, float angle);

// The Hamilton product a ⊗ b: rotating by it applies b first, then a.
Quaternion multiply(const Quaternion& a, const Quaternion& b);

// R(q) v with the standard rotation matrix of a unit quaternion.
Vec3 rotate(const Quaternion& q, Vec3 v);

// Axis and angle of q; the identity gives angle 0 about (0, 0, 1).
AxisAngle toAxisAngle(const Quaternion& q);

// The view rotation: heading about +y applied after pitch about +x.
Quaternion viewRotation(float heading, float pitch);
