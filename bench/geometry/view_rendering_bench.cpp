// Rendering speed of the view window's picture and of the sent canvas from a cube of
// 1024-pixel faces, 8-bit and float, in megapixels per second on one core, beside a renderer
// that looks up every pixel on its own.
#include "base/angles.h"
#include "base/quaternion.h"
#include "geometry/face_pixel_lookup.h"
#include "geometry/painted_six_image.h"
#include "geometry/parallel_tasks.h"
#include "geometry/sent_view_renderer.h"
#include "geometry/view_frustum.h"
#include "geometry/window_view_renderer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int faceSize = 1024;

// A document whose faces are noise, so that no two neighbouring reads are alike.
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

// The same with float faces of light from deep shadow to far above white.
PaintedSixImage& lightDocument() {
    static PaintedSixImage* const instance = [] {
        auto* d = new PaintedSixImage({faceSize, faceSize}, {faceSize, faceSize},
                                      PixelFormat::rgbFloat32);
        std::mt19937 random(1);
        std::uniform_real_distribution<float> stops(-9.0f, 7.0f);
        for (CubeFace face : allCubeFaces) {
            const FaceWriter image(d->face(face));
            for (int y = 0; y < image.height(); ++y) {
                auto* light = reinterpret_cast<float*>(image.row(y));
                for (int k = 0; k < 3 * image.width(); ++k) {
                    light[k] = std::exp2(stops(random));
                }
            }
        }
        return d;
    }();
    return *instance;
}

// Views a user drags through: straight ahead, across a side seam, looking up into a corner,
// and straight down.
struct View {
    float heading, pitch;
};
constexpr std::array<View, 4> views = {
    {{0.0f, 0.0f}, {0.7853982f, 0.0f}, {2.3f, 0.6f}, {-1.0f, -halfPi}}};

// 86° across, the height in proportion.
FieldOfView fovFor(int width, int height) {
    const float horizontal = 1.5f;
    return {horizontal, float(2.0 * std::atan(std::tan(horizontal / 2.0) * height / width))};
}

struct Case {
    int width, height;
    View view;
    FieldOfView fov;
};

Case caseOf(const benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    return {width, height, views[std::size_t(state.range(2))], fovFor(width, height)};
}

void countPixels(benchmark::State& state, const Case& c) {
    state.counters["Mpix/s"] = benchmark::Counter(
        double(c.width) * c.height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void windowView(benchmark::State& state) {
    const Case c = caseOf(state);
    RawImage target({c.width, c.height});
    for (auto _ : state) {
        document().renderWindowView(c.view.heading, c.view.pitch, c.fov, target);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    countPixels(state, c);
}

// The window's picture of float faces, shown through an exposure (range 3: 0 clips, 1 takes
// the filmic curve), beside windowView. Its rows go to every core (pin the process to one to
// compare one core's speed).
void windowViewOfLight(benchmark::State& state) {
    const Case c = caseOf(state);
    const Exposure exposure{1.0f, state.range(3) == 0 ? ToneCurve::clip : ToneCurve::filmic};
    RawImage target({c.width, c.height});
    for (auto _ : state) {
        lightDocument().renderWindowView(c.view.heading, c.view.pitch, c.fov, target, exposure);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    countPixels(state, c);
}

// The same picture with the tracer held to each kernel: one sample at a time, four, eight.
void windowViewAtWidth(benchmark::State& state) {
    const Case c = caseOf(state);
    const auto kernel = VectorKernel(state.range(3));
    RawImage target({c.width, c.height});
    const FaceImages faces = document().faceImages();
    for (auto _ : state) {
        renderWindowView(faces, c.view.heading, c.view.pitch, c.fov, target, {}, kernel);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    countPixels(state, c);
}

// The same picture with lookupFacePixel in the centre direction of every pixel.
void naiveWindowView(benchmark::State& state) {
    const Case c = caseOf(state);
    RawImage target({c.width, c.height});
    const ViewFrustum frustum = makeViewFrustum(c.view.heading, c.view.pitch, c.fov);
    const FaceImages faces = document().faceImages();
    const FaceSizes sizes = faceSizesOf(faces);
    const float tx = frustum.tx, ty = frustum.ty, w = float(c.width), h = float(c.height);
    const Vec3 across = rotate(frustum.rotation, {tx / w, 0.0f, 0.0f});
    const Vec3 up = rotate(frustum.rotation, {0.0f, ty / h, 0.0f});
    const Vec3 corner = rotate(frustum.rotation,
                               {-tx / 2.0f + tx / (2.0f * w), -ty / 2.0f + ty / (2.0f * h), -0.5f});
    for (auto _ : state) {
        for (int y = 0; y < c.height; ++y) {
            std::uint8_t* to = target.row(y);
            const Vec3 rowStart = corner + up * float(y);
            for (int x = 0; x < c.width; ++x, to += 3) {
                const FacePixel p = lookupFacePixel(rowStart + across * float(x), sizes);
                std::memcpy(to, faces[faceIndex(p.face)].pixel(p.column, p.row), 3);
            }
        }
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    countPixels(state, c);
}

// The canvas (2 x 2 samples in linear light, 4 bytes a pixel) on one thread or on every core,
// of 8-bit faces or (range 4) of float ones.
void sentView(benchmark::State& state) {
    const Case c = caseOf(state);
    const auto threads = unsigned(state.range(3));
    const FaceImages faces = (state.range(4) == 0 ? document() : lightDocument()).faceImages();
    std::vector<std::uint8_t> canvas(std::size_t(c.width) * std::size_t(c.height) * 4);
    for (auto _ : state) {
        renderSentViewRegion(faces, c.view.heading, c.view.pitch, c.fov, {0, 0},
                             {c.width, c.height}, {c.width, c.height}, 4, canvas.data(), threads,
                             {1.0f, ToneCurve::clip});
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    countPixels(state, c);
}

void windowCases(benchmark::internal::Benchmark* b) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        for (int view = 0; view < int(views.size()); ++view) {
            b->Args({width, height, view});
        }
    }
    b->ArgNames({"width", "height", "view"})->Unit(benchmark::kMillisecond);
}

void canvasCases(benchmark::internal::Benchmark* b) {
    for (int light : {0, 1}) {
        for (int threads : {1, int(allThreads)}) {
            for (int view = 0; view < int(views.size()); ++view) {
                b->Args({1920, 1080, view, threads, light});
            }
        }
    }
    b->ArgNames({"width", "height", "view", "threads", "light"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

BENCHMARK(windowView)->Apply(windowCases);
BENCHMARK(windowViewOfLight)->Apply([](benchmark::internal::Benchmark* b) {
    for (int curve : {0, 1}) {
        for (int view = 0; view < int(views.size()); ++view) {
            b->Args({1920, 1080, view, curve});
        }
    }
    b->ArgNames({"width", "height", "view", "filmic"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
});
BENCHMARK(windowViewAtWidth)->Apply([](benchmark::internal::Benchmark* b) {
    for (int kernel : {0, 1, 2}) {
        for (int view = 0; view < int(views.size()); ++view) {
            b->Args({1920, 1080, view, kernel});
        }
    }
    b->ArgNames({"width", "height", "view", "kernel"})->Unit(benchmark::kMillisecond);
});
BENCHMARK(naiveWindowView)->Apply(windowCases);
BENCHMARK(sentView)->Apply(canvasCases);

BENCHMARK_MAIN();
