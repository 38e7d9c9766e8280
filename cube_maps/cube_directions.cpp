/*
 * Converts between directions and points on a cube's faces, measures the solid angle of a texel
 * and samples a cube with mip levels. cubeDirection and cubeFacePoint undo each other up to the
 * direction's length, so a change of sign or axis in one needs its match in the other. CubeChain
 * builds its levels once, in the constructor; sample then finds the face and blends lookups from
 * one or two levels of it.
 */
#include "cube_maps/cube_directions.h"

#include "cube_maps/mip_chain.h"
#include "cube_maps/texture_images.h"
#include "geometry/parallel_tasks.h"

#include <algorithm>
#include <cmath>

// a and b run from −1 to 1 across the face: face 0 at s = 1, t = 0.5 gives (1, 0, −1).
Direction cubeDirection(int face, double s, double t) {
    const double a = 2.0 * s - 1.0;
    const double b = 2.0 * t - 1.0;
    switch (face) {
    case 0:
        return {1.0, -b, -a};
    case 1:
        return {-1.0, -b, a};
    case 2:
        return {a, 1.0, b};
    case 3:
        return {a, -1.0, -b};
    case 4:
        return {a, -b, 1.0};
    default:
        return {-a, -b, -1.0};
    }
}

FacePoint cubeFacePoint(Direction d) {
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int face;
    double sc, tc, ma;
    // Ties go to x, then y, then z: (1, 1, 0) falls on face 0, not on face 2.
    if (ax >= ay && ax >= az) {
        face = d.x >= 0 ? 0 : 1;
        sc = d.x >= 0 ? -d.z : d.z;
        tc = -d.y;
        ma = ax;
    } else if (ay >= az) {
        face = d.y >= 0 ? 2 : 3;
        sc = d.x;
        tc = d.y >= 0 ? d.z : -d.z;
        ma = ay;
    } else {
        face = d.z >= 0 ? 4 : 5;
        sc = d.z >= 0 ? d.x : -d.x;
        tc = -d.y;
        ma = az;
    }
    // Catches the zero vector before the division, and a NaN too, as the comparison is negated;
    // the answer is the middle of face 4.
    if (!(ma > 0.0)) {
        return {4, 0.5, 0.5};
    }
    // The division cancels the direction's length: (2, 1, 0) has tc = −1 and ma = 2, so t = 0.5
    // (−0.5 + 1) = 0.25.
    return {face, 0.5 * (sc / ma + 1.0), 0.5 * (tc / ma + 1.0)};
}

double texelSolidAngle(int side, int x, int y) {
    // The integral has the closed form atan(a b / sqrt(a² + b² + 1)) at the corners.
    const auto corner = [](double a, double b) {
        return std::atan2(a * b, std::sqrt(a * a + b * b + 1.0));
    };
    const double a0 = 2.0 * x / side - 1.0, a1 = 2.0 * (x + 1) / side - 1.0;
    const double b0 = 2.0 * y / side - 1.0, b1 = 2.0 * (y + 1) / side - 1.0;
    // For side 1 each corner adds π/6, together 2π/3, a sixth of the sphere.
    return corner(a1, b1) - corner(a0, b1) - corner(a1, b0) + corner(a0, b0);
}

CubeChain::CubeChain(LinearCube base, unsigned threads) {
    // Taken from face 0 for all six, so the faces must share one size.
    const int count = fullMipLevelCount(base[0].size);
    // The faces side by side, each filtering its levels on its share of the threads.
    std::array<std::vector<LinearImage>, 6> chains;
    runTasks(6, threads, [&](int face) {
        // Moves the face out of base. With 16 threads each face filters on 16 / 6 = 2; below 6 the
        // maximum keeps it at 1.
        chains[std::size_t(face)] = buildMipChain(std::move(base[std::size_t(face)]), count,
                                                  std::max(1u, resolveThreadCount(threads) / 6));
    });
    levels_.resize(std::size_t(count));
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        for (std::size_t face = 0; face < 6; ++face) {
            levels_[level][face] = std::move(chains[face][level]);
        }
    }
}

namespace {

void bilinear(const LinearImage& image, double s, double t, float rgb[3]) {
    const int side = image.size.width;
    // Texel centres lie at half steps: with side 4, s = 0.5 gives x = 1.5, halfway between texels
    // 1 and 2. The clamp keeps x from going negative, so the cast below rounds down.
    const double x = std::clamp(s * side - 0.5, 0.0, double(side - 1));
    const double y = std::clamp(t * side - 0.5, 0.0, double(side - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, side - 1), y1 = std::min(y0 + 1, side - 1);
    const float fx = float(x - x0), fy = float(y - y0);
    const float* p00 = image.texel(x0, y0);
    const float* p10 = image.texel(x1, y0);
    const float* p01 = image.texel(x0, y1);
    const float* p11 = image.texel(x1, y1);
    for (int c = 0; c < 3; ++c) {
        const float top = p00[c] + (p10[c] - p00[c]) * fx;
        const float bottom = p01[c] + (p11[c] - p01[c]) * fx;
        rgb[c] = top + (bottom - top) * fy;
    }
}

} // namespace

void CubeChain::sample(Direction direction, double lod, float rgb[3]) const {
    const FacePoint point = cubeFacePoint(direction);
    const double clamped = std::clamp(lod, 0.0, double(levels_.size() - 1));
    const int lower = int(clamped);
    const int upper = std::min(lower + 1, int(levels_.size()) - 1);
    const float weight = float(clamped - lower);
    bilinear(levels_[std::size_t(lower)][std::size_t(point.face)], point.s, point.t, rgb);
    // A level of detail of 1.25 blends a quarter of level 2 into level 1; a whole number needs no
    // second lookup.
    if (weight > 0.0f && upper != lower) {
        float next[3];
        bilinear(levels_[std::size_t(upper)][std::size_t(point.face)], point.s, point.t, next);
        for (int c = 0; c < 3; ++c) {
            rgb[c] += (next[c] - rgb[c]) * weight;
        }
    }
}
