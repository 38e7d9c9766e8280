// The control bar on a 1280 x 800 client area: a full repaint (every widget reads back what
// lies under it and blends again) and a partial repaint of one button (kept pixels only),
// on this machine's GL (an offscreen context of the renderer the window uses) and on the
// software frame buffer. The view picture is left out: it is the view's own drawing.
#include "halvoren_editor_resources.h"
#include "image/gl_dib_image.h"
#include "platform/module_resources.h"
#include "view/toolkit/control_bar.h"
#include "view/toolkit/gl_pixel_transfer.h"
#include "view/toolkit/software_frame_buffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr IntSize client{1280, 800};

std::unique_ptr<ControlBar> laidOutBar(PixelTransfer& target) {
    setModuleResources(&editorResources());
    auto bar = std::make_unique<ControlBar>([] { return IntSize{1920, 1050}; });
    bar->layoutControlBar(client);
    target.tileBGR(client, bar->background());
    bar->widgets().drawAll(target, true, client);
    return bar;
}

void fullRepaint(benchmark::State& state, PixelTransfer& target, bool waitForGL) {
    auto bar = laidOutBar(target);
    for (auto _ : state) {
        bar->widgets().drawAll(target, true, client);
        if (waitForGL) {
            glFinish();
        }
    }
}

void partialRepaint(benchmark::State& state, PixelTransfer& target, bool waitForGL) {
    auto bar = laidOutBar(target);
    PushButton& file = bar->fileButton();
    int look = PushButton::normal;
    for (auto _ : state) {
        // The pointer moving on and off the button: a new look composed from kept pixels.
        look = look == PushButton::normal ? PushButton::highlighted : PushButton::normal;
        file.setLook(look);
        file.setChanged(true);
        bar->widgets().drawAll(target, false, client);
        if (waitForGL) {
            glFinish();
        }
    }
}

void BM_ControlBarFullRepaintSoftware(benchmark::State& state) {
    SoftwareFrameBuffer frame(client);
    fullRepaint(state, frame, false);
}

void BM_ControlBarPartialRepaintSoftware(benchmark::State& state) {
    SoftwareFrameBuffer frame(client);
    partialRepaint(state, frame, false);
}

// The offscreen GL frame, current for the whole benchmark.
void onGL(benchmark::State& state, void (*run)(benchmark::State&, PixelTransfer&, bool)) {
    GLDIBImage frame(client);
    if (!frame.makeCurrent()) {
        state.SkipWithError("no GL context");
        return;
    }
    GLPixelTransfer::setUpWindowCoordinates(client);
    GLPixelTransfer transfer;
    run(state, transfer, true);
}

void BM_ControlBarFullRepaintGL(benchmark::State& state) {
    onGL(state, fullRepaint);
}

void BM_ControlBarPartialRepaintGL(benchmark::State& state) {
    onGL(state, partialRepaint);
}

} // namespace

BENCHMARK(BM_ControlBarFullRepaintSoftware)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlBarPartialRepaintSoftware)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlBarFullRepaintGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlBarPartialRepaintGL)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
