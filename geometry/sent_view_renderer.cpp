#include "geometry/sent_view_renderer.h"

#include "base/linear_light.h"
#include "geometry/parallel_tasks.h"
#include "geometry/scanline_tracer.h"
#include "geometry/view_frustum.h"
#include "image/exposure.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Rows a task renders: enough to keep the threads' hand-over cheap, few enough to balance.
constexpr int rowsPerBand = 16;

// The 2 × 2 samples of a row of canvas pixels of 8-bit faces, averaged in linear light.
class ByteSamples {
public:
    ByteSamples(int w, int p)
        : w_(w), p_(p), subRowBytes_(std::ptrdiff_t(2) * w * p),
          // The tracer writes three bytes of each sample, so a fourth byte keeps the 255 it
          // starts with and averages to 255.
          work_(std::size_t(2 * subRowBytes_), 255) {}

    void trace(const FaceImages& faces, Vec3 start, Vec3 across, int subRow) {
        traceScanline(faces, start, across, 2 * w_, p_, work_.data() + subRow * subRowBytes_);
    }
    // The canvas row, in the faces' blue-green-red order.
    void average(std::uint8_t* row) const { downsampleLinear(2, w_, p_, work_.data(), row); }

private:
    const int w_, p_;
    const std::ptrdiff_t subRowBytes_;
    std::vector<std::uint8_t> work_;
};

// The same for float faces: the average taken on the light itself, then shown through the
// exposure.
class LightSamples {
public:
    LightSamples(int w, int p, const Exposure& exposure)
        : w_(w), p_(p), exposure_(exposure), work_(std::size_t(w) * 12),
          light_(std::size_t(w) * 3) {}

    void trace(const FaceImages& faces, Vec3 start, Vec3 across, int subRow) {
        traceLightScanline(faces, start, across, 2 * w_,
                           work_.data() + std::size_t(subRow) * std::size_t(w_) * 6);
    }
    void average(std::uint8_t* row) {
        const float* low = work_.data();
        const float* high = low + std::size_t(w_) * 6;
        for (std::size_t k = 0; k < std::size_t(w_) * 3; ++k) {
            const std::size_t sample = (k / 3) * 6 + k % 3;
            light_[k] =
                ((low[sample] + low[sample + 3]) + (high[sample] + high[sample + 3])) * 0.25f;
        }
        showPixels(light_.data(), w_, exposure_, row, p_);
        if (p_ == 4) {
            for (int k = 0; k < w_; ++k) {
                row[4 * k + 3] = 255;
            }
        }
    }

private:
    const int w_, p_;
    const Exposure exposure_;
    // Two sub-rows of 2w samples, then the w averages.
    std::vector<float> work_, light_;
};

// Rows first to last - 1 of the region (counted from its bottom) into the top-first
// destination.
template <class Samples>
void renderBand(const FaceImages& faces, const std::vector<Vec3>& rowStarts, Vec3 across, Vec3 up,
                int first, int last, int w, int p, Samples samples, std::uint8_t* destination) {
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(w) * p;
    for (int i = first; i < last; ++i) {
        Vec3 sample = rowStarts[std::size_t(i)];
        samples.trace(faces, sample, across, 0);
        sample += up;
        samples.trace(faces, sample, across, 1);
        // Rows are rendered bottom first into a top-first buffer.
        const int h = int(rowStarts.size());
        std::uint8_t* row = destination + std::ptrdiff_t(h - 1 - i) * rowBytes;
        samples.average(row);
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
                          int bytesPerPixel, std::uint8_t* destination, unsigned threads,
                          const Exposure& exposure) {
    const int p = bytesPerPixel;
    const float canvasWidth = float(canvasSize.width), canvasHeight = float(canvasSize.height);
    const std::optional<PixelFormat> format = facesFormat(faces);
    if ((p != 3 && p != 4) || canvasSize.width <= 0 || canvasSize.height <= 0 || !format) {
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
        const int first = band * rowsPerBand, last = std::min(h, first + rowsPerBand);
        if (*format == PixelFormat::bgr8) {
            renderBand(faces, rowStarts, across, up, first, last, w, p, ByteSamples(w, p),
                       destination);
        } else {
            renderBand(faces, rowStarts, across, up, first, last, w, p,
                       LightSamples(w, p, exposure), destination);
        }
    });
    return true;
}
