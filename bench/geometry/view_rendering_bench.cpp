// Rendering speed of the view window's picture and of the sent canvas, in megapixels per
// second on one core, beside a renderer that looks up every pixel on its own.
#include "base/angles.h"
#include "base/quaternion.h"
#include "geometry/face_pixel_lookup.h"
#include "geometry/sent_view_renderer.h"
#include "geometry/view_frustum.h"
#include "geometry/window_view_renderer.h"
#include "image/raw_image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int faceSize = 1024;

struct NoiseCube {
    NoiseCube() {
        std::mt19937 random(1);
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            faces[i] = std::make_unique<RawImage>(IntSize{faceSize, faceSize});
            for (std::size_t b = 0; b < faces[i]->byteCount(); ++b) {
                faces[i]->pixels[b] = std::uint8_t(random());
            }
            images[i] = faces[i].get();
        }
    }
    std::array<std::unique_ptr<RawImage>, cubeFaceCount> faces;
    FaceImages images{};
};

const NoiseCube& cube() {
    static const NoiseCube instance;
    return instance;
}

// Views a user drags through: straight ahead, across a side seam, looking up into a corner,
// and straight down.
struct View {
    float heading, pitch;
};
constexpr std::array<View, 4> views = {
    {{0.0f, 0.0f}, {0.7853982f, 0.0f}, {2.3f, 0.6f}, {-1.0f, -halfPi}}};

FieldOfView windowFov(int width, int height) {
    const float horizontal = 1.5f;
    return {horizontal, float(2.0 * std::atan(std::tan(horizontal / 2.0) * height / width))};
}

void setPixelCounters(benchmark::State& state, int width, int height) {
    state.counters["Mpix/s"] = benchmark::Counter(
        double(width) * height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void windowView(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const View view = views[std::size_t(state.range(2))];
    RawImage target({width, height});
    const FieldOfView fov = windowFov(width, height);
    for (auto _ : state) {
        renderWindowView(cube().images, view.heading, view.pitch, fov, target);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    setPixelCounters(state, width, height);
}

// The same picture with lookupFacePixel for every pixel.
void naiveWindowView(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const View view = views[std::size_t(state.range(2))];
    RawImage target({width, height});
    const ViewFrustum frustum = makeViewFrustum(view.heading, view.pitch, windowFov(width, height));
    const FaceSizes sizes = faceSizesOf(cube().images);
    const float tx = frustum.tx, ty = frustum.ty;
    const Vec3 across = rotate(frustum.rotation, {tx / float(width), 0.0f, 0.0f});
    const Vec3 up = rotate(frustum.rotation, {0.0f, ty / float(height), 0.0f});
    const Vec3 corner = rotate(frustum.rotation, {-tx / 2.0f + tx / (2.0f * float(width)),
                                                  -ty / 2.0f + ty / (2.0f * float(height)), -0.5f});
    for (auto _ : state) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* to = target.row(y);
            const Vec3 rowStart = corner + up * float(y);
            for (int x = 0; x < width; ++x, to += 3) {
                const FacePixel p = lookupFacePixel(rowStart + across * float(x), sizes);
                std::memcpy(to, cube().images[faceIndex(p.face)]->pixel(p.column, p.row), 3);
            }
        }
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    setPixelCounters(state, width, height);
}

void sentView(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const View view = views[std::size_t(state.range(2))];
    std::vector<std::uint8_t> canvas(std::size_t(width) * height * 4);
    const FieldOfView fov = windowFov(width, height);
    for (auto _ : state) {
        renderSentViewRegion(cube().images, view.heading, view.pitch, fov, {0, 0}, {width, height},
                             {width, height}, 4, canvas.data());
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    setPixelCounters(state, width, height);
}

void windowSizes(benchmark::internal::Benchmark* b) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        for (int view = 0; view < int(views.size()); ++view) {
            b->Args({width, height, view});
        }
    }
    b->ArgNames({"width", "height", "view"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(windowView)->Apply(windowSizes);
BENCHMARK(naiveWindowView)->Apply(windowSizes);
BENCHMARK(sentView)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 2})
    ->ArgNames({"width", "height", "view"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
