#include "geometry/sent_view_renderer.h"

#include "base/linear_light.h"
#include "geometry/parallel_tasks.h"
#include "geometry/scanline_tracer.h"
#include "geometry/view_frustum.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Rows a task renders: enough to keep the threads' hand-over cheap, few enough to balance.
constexpr int rowsPerBand = 16;

// Rows first to last - 1 of the region (counted from its bottom) into the top-first
// destination.
void renderBand(const FaceImages& faces, const std::vector<Vec3>& rowStarts, Vec3 across, Vec3 up,
                int first, int last, int w, int p, std::uint8_t* destination) {
    // Two sub-rows of 2w samples; the tracer writes three bytes of each, so a fourth byte
    // keeps the 255 it starts with and averages to 255.
    const std::ptrdiff_t subRowBytes = std::ptrdiff_t(2) * w * p;
    std::vector<std::uint8_t> work(std::size_t(2 * subRowBytes), 255);
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(w) * p;
    for (int i = first; i < last; ++i) {
        Vec3 sample = rowStarts[std::size_t(i)];
        traceScanline(faces, sample, across, 2 * w, p, work.data());
        sample += up;
        traceScanline(faces, sample, across, 2 * w, p, work.data() + subRowBytes);
        // Rows are rendered bottom first into a top-first buffer.
        const int h = int(rowStarts.size());
        std::uint8_t* row = destination + std::ptrdiff_t(h - 1 - i) * rowBytes;
        downsampleLinear(2, w, p, work.data(), row);
        // Blue-green-red becomes red-green-blue; the filter treats every byte alike, so
        // exchanging after averaging gives the same bytes as exchanging the samples.
        for (std::uint8_t* pixel = row; pixel < row + rowBytes; pixel += p) {
            std::swap(pixel[0], pixel[2]);
        }
    }
}

} // namespace

bool renderSentViewRegion(const FaceImages& faces, float heading, float pitch, FieldOfView fov,
                          IntPoint origin, IntSize regionSize, IntSize canvasSize,
                          int bytesPerPixel, std::uint8_t* destination, unsigned threads) {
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

    // Each row starts where the one-thread walk would be after 2i steps up, so that every
    // band, on whichever thread, traces the same samples.
    std::vector<Vec3> rowStarts(static_cast<std::size_t>(h));
    for (int i = 0; i < h; ++i) {
        rowStarts[std::size_t(i)] = sample;
        sample += up;
        sample += up;
    }
    const int bandCount = (h + rowsPerBand - 1) / rowsPerBand;
    runTasks(bandCount, threads, [&](int band) {
        renderBand(faces, rowStarts, across, up, band * rowsPerBand,
                   std::min(h, (band + 1) * rowsPerBand), w, p, destination);
    });
    return true;
}
