#include "geometry/face_pixel_lookup.h"

#include <cmath>

namespace {

// The cell index of face coordinate c ∈ [−1, 1] on a face of n cells, clamped into the face.
// The arithmetic is exact in double, so the rounding sees the true position; NaN gives 0.
int cellIndex(double c, int n) {
    const double index = std::nearbyint((c + 1.0) * n / 2.0 - 0.5);
    if (index >= n - 1) {
        return n - 1;
    }
    if (index > 0) {
        return int(index);
    }
    return 0;
}

} // namespace

FacePixel lookupFacePixel(Vec3 direction, const FaceSizes& sizes) {
    const double x = direction.x, y = direction.y, z = direction.z;
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    CubeFace face;
    double s, t;
    if (ax >= ay && ax >= az) {
        face = x < 0 ? CubeFace::Left : CubeFace::Right;
        s = (x < 0 ? -z : z) / ax;
        t = y / ax;
    } else if (ay >= ax && ay >= az) {
        face = y < 0 ? CubeFace::Down : CubeFace::Up;
        s = x / ay;
        t = (y < 0 ? -z : z) / ay;
    } else {
        face = z < 0 ? CubeFace::Front : CubeFace::Back;
        s = (z < 0 ? x : -x) / az;
        t = y / az;
    }
    const IntSize size = sizes[faceIndex(face)];
    return {face, cellIndex(s, size.width), cellIndex(t, size.height)};
}
