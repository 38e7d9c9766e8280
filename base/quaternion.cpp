#include "base/quaternion.h"

#include <algorithm>
#include <cmath>

Quaternion fromAxisAngle(Vec3 axis, float angle) {
    const double lengthSquared =
        double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z;
    if (lengthSquared != 1.0) {
        const double length = std::sqrt(lengthSquared);
        axis = {float(axis.x / length), float(axis.y / length), float(axis.z / length)};
    }
    const double half = double(angle) / 2.0;
    const double s = std::sin(half);
    return {float(s * axis.x), float(s * axis.y), float(s * axis.z), float(std::cos(half))};
}

Quaternion multiply(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 rotate(const Quaternion& q, Vec3 v) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    return {(1 - 2 * (yy + zz)) * v.x + 2 * (xy - zw) * v.y + 2 * (xz + yw) * v.z,
            2 * (xy + zw) * v.x + (1 - 2 * (xx + zz)) * v.y + 2 * (yz - xw) * v.z,
            2 * (xz - yw) * v.x + 2 * (yz + xw) * v.y + (1 - 2 * (xx + yy)) * v.z};
}

AxisAngle toAxisAngle(const Quaternion& q) {
    if (q.w == 1.0f) {
        return {{0.0f, 0.0f, 1.0f}, 0.0f};
    }
    // Rounding can carry w a hair beyond ±1; arccos would then give no angle at all.
    const double angle = 2.0 * std::acos(std::clamp(double(q.w), -1.0, 1.0));
    const double s = std::sin(angle / 2.0);
    return {{float(q.x / s), float(q.y / s), float(q.z / s)}, float(angle)};
}

Quaternion viewRotation(float heading, float pitch) {
    return multiply(fromAxisAngle({0.0f, 1.0f, 0.0f}, heading),
                    fromAxisAngle({1.0f, 0.0f, 0.0f}, pitch));
}
