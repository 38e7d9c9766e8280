// Throughput of the sphere and cylinder conversions on large panoramas, in output megapixels
// per second, on one thread and on all of them, for 8-bit and for float faces.
#include "geometry/face_pictures.h"
#include "geometry/flat_picture_to_cube.h"
#include "geometry/sphere_conversion.h"
#include "image/raw_image.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

namespace {

// The picture type of each face format.
template <PixelFormat format>
using PictureOf = std::conditional_t<format == PixelFormat::bgr8, RawImage, FloatImage>;

TiledFace faceOf(const BGRImage& picture) {
    return faceOfPicture(picture);
}

TiledFace faceOf(const FloatImage& picture) {
    return faceOfFloatPicture(picture);
}

template <PixelFormat format>
struct Faces {
    explicit Faces(int side) {
        for (auto& face : images) {
            face = std::make_unique<PictureOf<format>>(IntSize{side, side});
        }
    }
    // The faces in the face store, as the editor holds them.
    FaceTargets targets() {
        FaceTargets t;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            if (tiled[i].empty()) {
                tiled[i] = TiledFace(images[i]->size(), format, {});
            }
            t[i] = FaceWriter(tiled[i]);
        }
        return t;
    }
    FaceImages sources() {
        FaceImages s;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            tiled[i] = faceOf(*images[i]);
            s[i] = FaceReader(tiled[i]);
        }
        return s;
    }
    std::array<std::unique_ptr<PictureOf<format>>, cubeFaceCount> images;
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

// Light over four decades, as a sky with the sun in it.
void fillNoise(FloatImage& image) {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> exponent(-2.0f, 2.0f);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width() * FloatImage::channels; ++x) {
            image.row(y)[x] = std::pow(10.0f, exponent(random));
        }
    }
}

void reportRate(benchmark::State& state, double pixelsPerRun) {
    state.counters["Mpix/s"] = benchmark::Counter(pixelsPerRun * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

template <PixelFormat format>
void sphereToCubeBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    const auto kernel = VectorKernel(state.range(2));
    PictureOf<format> picture({width, width / 2});
    fillNoise(picture);
    Faces<format> faces(width / 4);
    faces.targets();
    for (auto _ : state) {
        flatPictureToCube(faces.targets(), picture, ElevationMapping::Latitude,
                          -sphereLatitudeLimit(picture.size()), sphereLatitudeLimit(picture.size()),
                          threads, kernel);
        benchmark::ClobberMemory();
    }
    reportRate(state, 6.0 * (width / 4) * (width / 4));
}

template <PixelFormat format>
void cubeToSphereBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    const auto kernel = VectorKernel(state.range(2));
    Faces<format> faces(width / 4);
    for (auto& face : faces.images) {
        fillNoise(*face);
    }
    PictureOf<format> picture({width, width / 2});
    const FaceImages sources = faces.sources();
    for (auto _ : state) {
        cubeToSphere(sources, picture, -M_PI / 2, M_PI / 2, threads, kernel);
        benchmark::ClobberMemory();
    }
    reportRate(state, double(width) * (width / 2));
}

template <PixelFormat format>
void cylinderToCubeBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    const auto kernel = VectorKernel(state.range(2));
    PictureOf<format> picture({width, width / 4});
    fillNoise(picture);
    Faces<format> faces(width / 4);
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

// The float benchmarks run beside the 8-bit ones of the same arguments, named with "Float".
template <PixelFormat format>
std::string named(const char* conversion) {
    return std::string(conversion) + (format == PixelFormat::bgr8 ? "Bench" : "FloatBench");
}

template <PixelFormat format>
void registerConversions() {
    // Kernel 0 is the plain one, 2 the AVX2 one.
    benchmark::RegisterBenchmark(named<format>("sphereToCube").c_str(), sphereToCubeBench<format>)
        ->ArgNames({"width", "threads", "kernel"})
        ->ArgsProduct({{8192, 4096}, {1, 0}, {0, 2}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(named<format>("cubeToSphere").c_str(), cubeToSphereBench<format>)
        ->ArgNames({"width", "threads", "kernel"})
        ->ArgsProduct({{8192, 4096}, {1, 0}, {0, 2}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(named<format>("cylinderToCube").c_str(),
                                 cylinderToCubeBench<format>)
        ->ArgNames({"width", "threads", "kernel"})
        ->ArgsProduct({{8192}, {1, 0}, {0, 2}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    registerConversions<PixelFormat::bgr8>();
    registerConversions<PixelFormat::rgbFloat32>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
