// Throughput of the sphere and cylinder conversions on large panoramas, in output megapixels
// per second, on one thread and on all of them.
#include "geometry/face_pictures.h"
#include "geometry/flat_picture_to_cube.h"
#include "geometry/sphere_conversion.h"
#include "image/raw_image.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace {

struct Faces {
    explicit Faces(int side) {
        for (auto& face : images) {
            face = std::make_unique<RawImage>(IntSize{side, side});
        }
    }
    // The faces in the face store, as the editor holds them.
    FaceTargets targets() {
        FaceTargets t;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            if (tiled[i].empty()) {
                tiled[i] = TiledFace(images[i]->size(), PixelFormat::bgr8, {});
            }
            t[i] = FaceWriter(tiled[i]);
        }
        return t;
    }
    FaceImages sources() {
        FaceImages s;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            tiled[i] = faceOfPicture(*images[i]);
            s[i] = FaceReader(tiled[i]);
        }
        return s;
    }
    std::array<std::unique_ptr<RawImage>, cubeFaceCount> images;
    std::array<TiledFace, cubeFaceCount> tiled;
};

void fillNoise(BGRImage& image) {
    std::mt19937 random(1);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width * 3; ++x) {
            image.row(y)[x] = std::uint8_t(random());
        }
    }
}

void reportRate(benchmark::State& state, double pixelsPerRun) {
    state.counters["Mpix/s"] = benchmark::Counter(pixelsPerRun * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void sphereToCubeBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    const auto kernel = VectorKernel(state.range(2));
    RawImage picture({width, width / 2});
    fillNoise(picture);
    Faces faces(width / 4);
    faces.targets();
    for (auto _ : state) {
        flatPictureToCube(faces.targets(), picture, ElevationMapping::Latitude,
                          -sphereLatitudeLimit(picture.size()), sphereLatitudeLimit(picture.size()),
                          threads, kernel);
        benchmark::ClobberMemory();
    }
    reportRate(state, 6.0 * (width / 4) * (width / 4));
}

void cubeToSphereBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    const auto kernel = VectorKernel(state.range(2));
    Faces faces(width / 4);
    for (auto& face : faces.images) {
        fillNoise(*face);
    }
    RawImage picture({width, width / 2});
    const FaceImages sources = faces.sources();
    for (auto _ : state) {
        cubeToSphere(sources, picture, -M_PI / 2, M_PI / 2, threads, kernel);
        benchmark::ClobberMemory();
    }
    reportRate(state, double(width) * (width / 2));
}

void cylinderToCubeBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    const auto kernel = VectorKernel(state.range(2));
    RawImage picture({width, width / 4});
    fillNoise(picture);
    Faces faces(width / 4);
    // Rows as high as the columns are wide at the horizon.
    const double halfField = std::atan(sphereLatitudeLimit(picture.size()));
    faces.targets();
    for (auto _ : state) {
        flatPictureToCube(faces.targets(), picture, ElevationMapping::Tangent, -halfField,
                          halfField, threads, kernel);
        benchmark::ClobberMemory();
    }
    reportRate(state, 6.0 * (width / 4) * (width / 4));
}

} // namespace

// Kernel 0 is the plain one, 2 the AVX2 one.
BENCHMARK(sphereToCubeBench)
    ->ArgNames({"width", "threads", "kernel"})
    ->ArgsProduct({{8192, 4096}, {1, 0}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(cubeToSphereBench)
    ->ArgNames({"width", "threads", "kernel"})
    ->ArgsProduct({{8192, 4096}, {1, 0}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(cylinderToCubeBench)
    ->ArgNames({"width", "threads", "kernel"})
    ->ArgsProduct({{8192}, {1, 0}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
