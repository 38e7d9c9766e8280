// What the faces of a cube cost: building six of 1024 × 1024, the first projection into a
// face (context and framebuffer), and every later one (load, draw nothing, read back).
#include "image/gl_dib_image.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr IntSize faceSize{1024, 1024};

void sixFaces(benchmark::State& state) {
    for (auto _ : state) {
        std::array<std::unique_ptr<GLDIBImage>, 6> faces;
        faces[0] = std::make_unique<GLDIBImage>(faceSize);
        for (std::size_t i = 1; i < faces.size(); ++i) {
            faces[i] = std::make_unique<GLDIBImage>(faceSize, faces[0].get());
        }
        benchmark::DoNotOptimize(faces[5]->pixels);
    }
}

void firstProjection(benchmark::State& state) {
    GLDIBImage partner(faceSize);
    partner.makeCurrent();
    for (auto _ : state) {
        GLDIBImage face(faceSize, &partner);
        face.makeCurrent();
        face.finish();
        benchmark::DoNotOptimize(face.pixels[0]);
    }
}

void laterProjection(benchmark::State& state) {
    GLDIBImage face(faceSize);
    face.makeCurrent();
    face.finish();
    for (auto _ : state) {
        face.makeCurrent();
        face.finish();
        benchmark::DoNotOptimize(face.pixels[0]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(face.byteCount()) * 2);
}

} // namespace

BENCHMARK(sixFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(firstProjection)->Unit(benchmark::kMillisecond);
BENCHMARK(laterProjection)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
