#include "geometry/window_view_renderer.h"

#include "geometry/scanline_tracer.h"
#include "geometry/view_frustum.h"

#include <vector>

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
    // Float light: a row of samples, then shown.
    std::vector<float> light(std::size_t(width) * 3);
    for (int r = 0; r < height; ++r) {
        traceLightScanline(faces, p, across, width, light.data(), kernel);
        showPixels(light.data(), width, exposure, target.row(r), 3);
        p += up;
    }
    return true;
}
