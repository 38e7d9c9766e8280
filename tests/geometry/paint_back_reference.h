// A plain per-pixel paint-back, independent of the GL projection: for each face pixel, the
// ray through its centre, where it meets the canvas plane of the sent view, and the bilinear
// sample of the canvas (colour and mark) there. The tests compare the GL paint-back with it
// and the benchmarks time it beside the GL one.
#pragma once

#include "base/int_size.h"
#include "base/quaternion.h"
#include "geometry/cube_face.h"
#include "geometry/field_of_view.h"
#include "image/bgr_image.h"
#include "tests/geometry/raw_cube.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace paint_back_reference {

constexpr int canvasBytes = 4;

inline Quaternion conjugate(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// What the paint-back should leave in one face pixel, computed by following its ray into
// the canvas plane and sampling the recorded canvas bilinearly.
struct ReferenceSample {
    bool insideCanvas = false;
    bool nearCanvasEdge = false; // within a pixel of the rectangle's outline, where it is clipped
    bool uniformMarks = false;   // all canvas pixels around the sample carry the same mark
    bool painted = false;
    float rgb[3] = {0, 0, 0};
};

inline ReferenceSample referenceSample(const std::vector<std::uint8_t>& canvas, IntSize size,
                                       FieldOfView fov, const Quaternion& view, Vec3 direction) {
    ReferenceSample sample;
    const Vec3 p = rotate(conjugate(view), direction);
    if (p.z >= 0) {
        return sample;
    }
    const double tx = std::tan(double(fov.horizontal) / 2), ty = std::tan(double(fov.vertical) / 2);
    const double x = p.x * (-0.5 / p.z), y = p.y * (-0.5 / p.z);
    const double u = (x / tx + 0.5) * size.width, v = (0.5 - y / ty) * size.height;
    const double w = size.width, h = size.height;
    if (u < -1 || v < -1 || u > w + 1 || v > h + 1) {
        return sample;
    }
    if (u < 1 || v < 1 || u > w - 1 || v > h - 1) {
        sample.nearCanvasEdge = true;
        return sample;
    }
    sample.insideCanvas = true;
    const double su = u - 0.5, sv = v - 0.5;
    const int x0 = int(std::floor(su)), y0 = int(std::floor(sv));
    const double fx = su - x0, fy = sv - y0;
    auto at = [&](int cx, int cy) {
        cx = std::clamp(cx, 0, size.width - 1);
        cy = std::clamp(cy, 0, size.height - 1);
        return canvas.data() + (std::ptrdiff_t(cy) * size.width + cx) * canvasBytes;
    };
    const std::uint8_t firstMark = at(x0, y0)[3];
    sample.uniformMarks = true;
    for (int dy = -1; dy <= 2; ++dy) {
        for (int dx = -1; dx <= 2; ++dx) {
            sample.uniformMarks = sample.uniformMarks && at(x0 + dx, y0 + dy)[3] == firstMark;
        }
    }
    double value[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        value[k] = (1 - fx) * (1 - fy) * at(x0, y0)[k] + fx * (1 - fy) * at(x0 + 1, y0)[k] +
                   (1 - fx) * fy * at(x0, y0 + 1)[k] + fx * fy * at(x0 + 1, y0 + 1)[k];
    }
    sample.painted = value[3] / 255 > 0.1;
    for (int k = 0; k < 3; ++k) {
        sample.rgb[k] = float(value[k]);
    }
    return sample;
}

// Paints one face the reference way: every pixel whose sample passes the alpha test takes
// the sampled colour.
inline void paintFace(BGRImage& face, CubeFace f, const std::vector<std::uint8_t>& canvas,
                      IntSize size, FieldOfView fov, const Quaternion& view) {
    for (int row = 0; row < face.height; ++row) {
        for (int column = 0; column < face.width; ++column) {
            const ReferenceSample s = referenceSample(
                canvas, size, fov, view, faceCentreDirection(f, column, row, face.size()));
            if (s.insideCanvas && s.painted) {
                std::uint8_t* p = face.pixel(column, row);
                p[0] = std::uint8_t(s.rgb[2] + 0.5f);
                p[1] = std::uint8_t(s.rgb[1] + 0.5f);
                p[2] = std::uint8_t(s.rgb[0] + 0.5f);
            }
        }
    }
}

} // namespace paint_back_reference
