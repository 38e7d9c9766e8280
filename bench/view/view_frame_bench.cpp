// One frame of the view window from a cube of 1024-pixel faces, for view areas of
// 1024 x 768 and 1920 x 1080: the view render alone (full, and the preview expanded to full
// size), the drawing alone (background, view picture and control bar through GL), and whole
// frames as the window paints them: a full repaint, and the preview frame of a drag (a
// partial repaint of the view and its indicator). GL is this machine's, in an offscreen
// context of the same renderer as the window's; LP_NUM_THREADS=1 keeps it to one core.
#include "geometry/painted_six_image.h"
#include "halvoren_editor_resources.h"
#include "image/gl_dib_image.h"
#include "platform/module_resources.h"
#include "view/toolkit/gl_pixel_transfer.h"
#include "view/window/view_scene.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int faceSize = 1024;

PaintedSixImage& document() {
    static PaintedSixImage* const instance = [] {
        auto* d = new PaintedSixImage({faceSize, faceSize}, {faceSize, faceSize});
        std::mt19937 random(1);
        for (CubeFace face : allCubeFaces) {
            const FaceWriter image(d->face(face));
            for (int y = 0; y < image.height(); ++y) {
                for (int b = 0; b < 3 * image.width(); ++b) {
                    image.row(y)[b] = std::uint8_t(random());
                }
            }
        }
        return d;
    }();
    return *instance;
}

// The scene of a window whose view area has the benchmark's size, drawn into an offscreen
// GL frame of the window's client size.
struct Window {
    explicit Window(const benchmark::State& state) {
        setModuleResources(&editorResources());
        const IntSize view{int(state.range(0)), int(state.range(1))};
        client = scene.controlBar().metrics().clientSizeForView(view);
        scene.layout(client);
        scene.frame().setDocument(&document());
        frame = std::make_unique<GLDIBImage>(client);
    }

    bool begin() {
        if (!frame->makeCurrent()) {
            return false;
        }
        GLPixelTransfer::setUpWindowCoordinates(client);
        return true;
    }

    ~Window() {
        if (frame->makeCurrent()) {
            transfer.releaseGLObjects();
        }
    }

    ViewScene scene{[] { return IntSize{4096, 4096}; }};
    IntSize client;
    std::unique_ptr<GLDIBImage> frame;
    // As the window's: its texture kept in the one context.
    GLPixelTransfer transfer{GLPixelTransfer::GLObjects::KeptInOneContext};
};

void viewRender(benchmark::State& state, bool preview) {
    Window window(state);
    window.scene.frame().setPreviewMode(preview);
    float heading = 0.3f;
    for (auto _ : state) {
        heading += 0.01f;
        window.scene.frame().prepare(true, heading, 0.2f, window.scene.viewSize());
        benchmark::DoNotOptimize(window.scene.frame().viewPicture()->pixels);
    }
}

void BM_ViewRenderFull(benchmark::State& state) {
    viewRender(state, false);
}

void BM_ViewRenderPreview(benchmark::State& state) {
    viewRender(state, true);
}

// Background, view picture and control bar, forced, with the view already rendered.
void BM_DrawingFull(benchmark::State& state) {
    Window window(state);
    if (!window.begin()) {
        state.SkipWithError("no GL");
        return;
    }
    window.scene.clearWindow(window.transfer);
    window.scene.drawFrame(window.transfer, true, 0.3f, 0.2f);
    for (auto _ : state) {
        window.scene.clearWindow(window.transfer);
        window.scene.controlBar().widgets().drawAll(window.transfer, true, window.client);
        glFinish();
    }
}

// A whole full repaint.
void BM_FrameFull(benchmark::State& state) {
    Window window(state);
    if (!window.begin()) {
        state.SkipWithError("no GL");
        return;
    }
    float heading = 0.3f;
    for (auto _ : state) {
        heading += 0.01f;
        window.scene.clearWindow(window.transfer);
        window.scene.drawFrame(window.transfer, true, heading, 0.2f);
        glFinish();
    }
}

// One frame of a drag: the preview rendered and expanded, the view and the indicator drawn
// over the previous frame.
void BM_FramePreview(benchmark::State& state) {
    Window window(state);
    if (!window.begin()) {
        state.SkipWithError("no GL");
        return;
    }
    window.scene.clearWindow(window.transfer);
    window.scene.drawFrame(window.transfer, true, 0.3f, 0.2f);
    window.scene.frame().setPreviewMode(true);
    float heading = 0.3f;
    for (auto _ : state) {
        heading += 0.01f;
        window.scene.markViewChanged();
        window.scene.drawFrame(window.transfer, false, heading, 0.2f);
        glFinish();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_ViewRenderFull)->Apply(sizes);
BENCHMARK(BM_ViewRenderPreview)->Apply(sizes);
BENCHMARK(BM_DrawingFull)->Apply(sizes);
BENCHMARK(BM_FrameFull)->Apply(sizes);
BENCHMARK(BM_FramePreview)->Apply(sizes);

BENCHMARK_MAIN();
