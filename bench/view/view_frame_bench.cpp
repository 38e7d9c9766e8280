// One frame of the view window from a cube of 1024-pixel faces: the view render (full and
// preview) and the drawing of the frame with this machine's GL (an offscreen context of the
// same renderer as the window's), for view areas of 1024 x 768 and 1920 x 1080, on one core.
#include "base/angles.h"
#include "geometry/painted_six_image.h"
#include "view/window/view_frame.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int faceSize = 1024;

PaintedSixImage& document() {
    static PaintedSixImage* const instance = [] {
        auto* d = new PaintedSixImage({faceSize, faceSize}, {faceSize, faceSize});
        std::mt19937 random(1);
        for (CubeFace face : allCubeFaces) {
            GLDIBImage& image = *d->face(face);
            for (std::size_t b = 0; b < image.byteCount(); ++b) {
                image.pixels[b] = std::uint8_t(random());
            }
        }
        return d;
    }();
    return *instance;
}

// The view render of a frame: full resolution, or the preview expanded to full size.
void viewRender(benchmark::State& state, bool preview) {
    const IntSize size{int(state.range(0)), int(state.range(1))};
    ViewFrame frame;
    frame.setDocument(&document());
    frame.setPreviewMode(preview);
    float heading = 0.3f;
    for (auto _ : state) {
        heading += 0.01f;
        frame.prepare(true, heading, 0.2f, size);
        benchmark::DoNotOptimize(frame.viewPicture()->pixels);
    }
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
}

void BM_ViewRenderFull(benchmark::State& state) {
    viewRender(state, false);
}
void BM_ViewRenderPreview(benchmark::State& state) {
    viewRender(state, true);
}

} // namespace

BENCHMARK(BM_ViewRenderFull)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRenderPreview)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
