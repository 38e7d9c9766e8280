// The paint-back of a fully painted canvas onto the faces, whole and split into its GL
// phases (loading the faces into their framebuffers, drawing the tiles, reading back),
// beside the plain per-pixel reference on one core.
#include "geometry/face_pictures.h"
#include "geometry/face_projection.h"
#include "geometry/painted_six_image.h"
#include "image/gl_dib_image.h"
#include "tests/geometry/paint_back_reference.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

struct Scene {
    std::unique_ptr<PaintedSixImage> document;
    std::vector<std::uint8_t> canvas;
};

// A document whose whole canvas counts as painted (every mark 255), seen a little off-axis
// so that it covers several faces.
Scene paintedScene(int faceSide, IntSize canvasSize) {
    Scene scene;
    scene.document =
        std::make_unique<PaintedSixImage>(IntSize{faceSide, faceSide}, IntSize{faceSide, faceSide});
    PaintedSixImage& d = *scene.document;
    d.setView(0.3f, 0.2f);
    d.setFieldOfView({1.7f, 1.7f * float(canvasSize.height) / float(canvasSize.width)});
    d.resetCanvas(canvasSize);
    std::uint8_t* p = d.canvasPixels();
    for (int i = 0; i < canvasSize.width * canvasSize.height; ++i, p += 4) {
        p[0] = std::uint8_t(i);
        p[1] = std::uint8_t(i >> 8);
        p[2] = 90;
        p[3] = 255;
    }
    scene.canvas.assign(d.canvasPixels(),
                        d.canvasPixels() + std::size_t(canvasSize.width) * canvasSize.height * 4);
    return scene;
}

void paintBackWhole(benchmark::State& state) {
    Scene scene = paintedScene(int(state.range(0)), {int(state.range(1)), int(state.range(2))});
    for (auto _ : state) {
        scene.document->setPaintPending(true);
        scene.document->paintBack();
    }
}

// Loading six face-sized pictures into the paint-back's framebuffer (makeCurrent) and reading
// them back (finish), without drawing.
void paintBackUploadAndReadBack(benchmark::State& state) {
    const int side = int(state.range(0));
    GLDIBImage target({side, side});
    const bool readBack = state.range(3) != 0;
    for (auto _ : state) {
        for (int face = 0; face < int(cubeFaceCount); ++face) {
            target.makeCurrent();
            if (readBack) {
                target.finish();
            }
        }
    }
}

void paintBackReference(benchmark::State& state) {
    Scene scene = paintedScene(int(state.range(0)), {int(state.range(1)), int(state.range(2))});
    const PaintedSixImage& d = *scene.document;
    const Quaternion view = viewRotation(d.heading(), d.pitch());
    std::array<std::unique_ptr<RawImage>, cubeFaceCount> faces;
    for (CubeFace f : allCubeFaces) {
        faces[faceIndex(f)] = pictureOfFace(d.face(f));
    }
    for (auto _ : state) {
        for (CubeFace f : allCubeFaces) {
            paint_back_reference::paintFace(*faces[faceIndex(f)], f, scene.canvas, d.canvasSize(),
                                            d.fieldOfView(), view);
        }
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"face", "w", "h"})->Args({1024, 1920, 1080})->Args({512, 512, 512});
    b->Unit(benchmark::kMillisecond);
}

void phaseSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"face", "w", "h", "readback"});
    for (int readBack : {0, 1}) {
        b->Args({1024, 1920, 1080, readBack})->Args({512, 512, 512, readBack});
    }
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(paintBackWhole)->Apply(sizes);
BENCHMARK(paintBackUploadAndReadBack)->Apply(phaseSizes);
BENCHMARK(paintBackReference)->Apply(sizes);

BENCHMARK_MAIN();
