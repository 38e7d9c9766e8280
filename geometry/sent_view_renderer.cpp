#include "geometry/sent_view_renderer.h"

#include "base/linear_light.h"
#include "geometry/scanline_tracer.h"
#include "geometry/view_frustum.h"

#include <utility>
#include <vector>

bool renderSentViewRegion(const FaceImages& faces, float heading, float pitch, FieldOfView fov,
                          IntPoint origin, IntSize regionSize, IntSize canvasSize,
                          int bytesPerPixel, std::uint8_t* destination) {
    const int p = bytesPerPixel;
    const float canvasWidth = float(canvasSize.width), canvasHeight = float(canvasSize.height);
    if ((p != 3 && p != 4) || canvasSize.width <= 0 || canvasSize.height <= 0 ||
        !facesUsable(faces)) {
        return false;
    }
    const int w = regionSize.width, h = regionSize.height;
    if (w <= 0 || h <= 0) {
        return true;
    }
    const ViewFrustum view = makeViewFrustum(heading, pitch, fov);
    const float tx = view.tx, ty = view.ty;
    // Sub-sample steps: half a canvas pixel.
    const Vec3 across = rotate(view.rotation, {tx / (2.0f * canvasWidth), 0.0f, 0.0f});
    const Vec3 up = rotate(view.rotation, {0.0f, ty / (2.0f * canvasHeight), 0.0f});
    // The lowest-left sub-sample of the region.
    Vec3 sample = rotate(view.rotation,
                         {(float(origin.x) / canvasWidth - 0.5f) * tx + tx / (4.0f * canvasWidth),
                          (0.5f - float(std::int64_t(origin.y) + h) / canvasHeight) * ty +
                              ty / (4.0f * canvasHeight),
                          -0.5f});

    // Two sub-rows of 2w samples; the tracer writes three bytes of each, so a fourth byte
    // keeps the 255 it starts with and averages to 255.
    const std::ptrdiff_t subRowBytes = std::ptrdiff_t(2) * w * p;
    std::vector<std::uint8_t> work(std::size_t(2 * subRowBytes), 255);
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(w) * p;
    for (int i = 0; i < h; ++i) {
        for (int subRow = 0; subRow < 2; ++subRow) {
            traceScanline(faces, sample, across, 2 * w, p, work.data() + subRow * subRowBytes);
            sample += up;
        }
        // Rows are rendered bottom first into a top-first buffer.
        std::uint8_t* row = destination + std::ptrdiff_t(h - 1 - i) * rowBytes;
        downsampleLinear(2, w, p, work.data(), row);
        // Blue-green-red becomes red-green-blue; the filter treats every byte alike, so
        // exchanging after averaging gives the same bytes as exchanging the samples.
        for (std::uint8_t* pixel = row; pixel < row + rowBytes; pixel += p) {
            std::swap(pixel[0], pixel[2]);
        }
    }
    return true;
}
