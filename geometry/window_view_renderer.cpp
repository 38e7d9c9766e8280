#include "geometry/window_view_renderer.h"

#include "geometry/parallel_tasks.h"
#include "geometry/scanline_tracer.h"
#include "geometry/view_frustum.h"

#include <algorithm>
#include <vector>

namespace {

// Rows a task of a float picture renders.
constexpr int rowsPerBand = 16;

} // namespace

bool renderWindowView(const FaceImages& faces, float heading, float pitch, FieldOfView fov,
                      RawImage& target, const Exposure& exposure, VectorKernel kernel) {
    const std::optional<PixelFormat> format = facesFormat(faces);
    if (!format) {
        return false;
    }
    const int width = target.width, height = target.height;
    if (width <= 0 || height <= 0 || target.pixels == nullptr) {
        return true;
    }
    const ViewFrustum view = makeViewFrustum(heading, pitch, fov);
    const float tx = view.tx, ty = view.ty;
    const Vec3 across = rotate(view.rotation, {tx / float(width), 0.0f, 0.0f});
    const Vec3 up = rotate(view.rotation, {0.0f, ty / float(height), 0.0f});
    // The centre of the bottom-left pixel.
    Vec3 p = rotate(view.rotation, {-tx / 2.0f + tx / (2.0f * float(width)),
                                    -ty / 2.0f + ty / (2.0f * float(height)), -0.5f});
    if (*format == PixelFormat::bgr8) {
        for (int r = 0; r < height; ++r) {
            traceScanline(faces, p, across, width, 3, target.row(r), kernel);
            p += up;
        }
        return true;
    }
    // Float light: each row traced, then shown. Showing costs several times the walk, so
    // bands of rows go to every core; each row starts where the one-thread walk would be, so
    // the picture is the same for every thread count.
    std::vector<Vec3> rowStarts(static_cast<std::size_t>(height));
    for (Vec3& start : rowStarts) {
        start = p;
        p += up;
    }
    const int bandCount = (height + rowsPerBand - 1) / rowsPerBand;
    runTasks(bandCount, allThreads, [&](int band) {
        std::vector<float> light(std::size_t(width) * 3);
        for (int r = band * rowsPerBand; r < std::min(height, (band + 1) * rowsPerBand); ++r) {
            traceLightScanline(faces, rowStarts[std::size_t(r)], across, width, light.data(),
                               kernel);
            showPixels(light.data(), width, exposure, target.row(r), 3);
        }
    });
    return true;
}
