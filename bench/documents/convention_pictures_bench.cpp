// Cutting a grid picture into its six faces and putting it together again, beside a plain
// copy of the same bytes: the placements copy whole rows where rows stay rows, so the grids
// should run at memory speed. Rates are in bytes of faces per second.
#include "documents/convention_pictures.h"
#include "documents/cube_conventions.h"
#include "image/raw_image.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>

namespace {

struct Faces {
    explicit Faces(int side) {
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            images[i] = std::make_unique<RawImage>(IntSize{side, side});
            targets[i] = images[i].get();
            sources[i] = images[i].get();
        }
    }
    std::array<std::unique_ptr<RawImage>, cubeFaceCount> images;
    std::array<BGRImage*, cubeFaceCount> targets{};
    FacePictures sources{};
};

void fillNoise(BGRImage& image) {
    std::mt19937 random(1);
    for (std::size_t i = 0; i < image.byteCount(); ++i) {
        image.pixels[i] = std::uint8_t(random());
    }
}

void reportBytes(benchmark::State& state, std::size_t bytesPerRun) {
    state.SetBytesProcessed(std::int64_t(bytesPerRun) * std::int64_t(state.iterations()));
}

const CubeConvention& conventionOf(std::int64_t which) {
    return which == 0 ? horizontalCross : faceRow;
}

// Grid to faces and back: each face's bytes are read once and written once each way.
void gridRoundTrip(benchmark::State& state) {
    const CubeConvention& convention = conventionOf(state.range(0));
    const int side = int(state.range(1));
    RawImage grid(gridSizeFor(convention, side));
    fillNoise(grid);
    Faces faces(side);
    for (auto _ : state) {
        facesFromGrid(convention, grid, side, faces.targets);
        gridFromFaces(convention, faces.sources, grid);
        benchmark::DoNotOptimize(grid.pixels);
    }
    reportBytes(state, 2 * cubeFaceCount * faces.images[0]->byteCount());
}

// The same bytes copied face by face with memcpy, there and back.
void plainCopy(benchmark::State& state) {
    const CubeConvention& convention = conventionOf(state.range(0));
    const int side = int(state.range(1));
    RawImage grid(gridSizeFor(convention, side));
    fillNoise(grid);
    Faces faces(side);
    const std::size_t faceBytes = faces.images[0]->byteCount();
    for (auto _ : state) {
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            std::memcpy(faces.images[i]->pixels, grid.pixels + i * faceBytes, faceBytes);
        }
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            std::memcpy(grid.pixels + i * faceBytes, faces.images[i]->pixels, faceBytes);
        }
        benchmark::DoNotOptimize(grid.pixels);
    }
    reportBytes(state, 2 * cubeFaceCount * faceBytes);
}

// A turned face (the half-turned bottom of a vertical cross) is copied pixel by pixel.
void turnedFace(benchmark::State& state) {
    const int side = int(state.range(0));
    RawImage stored({side, side});
    fillNoise(stored);
    RawImage face({side, side});
    const FacePlacement placement{.face = CubeFace::Front, .quarterTurns = 2};
    for (auto _ : state) {
        restoreFace(placement, side, stored, {0, 0}, face, {0, 0});
        benchmark::DoNotOptimize(face.pixels);
    }
    reportBytes(state, face.byteCount());
}

} // namespace

// 4096 x 3072 horizontal cross (faces of 1024) and a 6 x 1 row of 2048 faces.
BENCHMARK(gridRoundTrip)->Args({0, 1024})->Args({1, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(plainCopy)->Args({0, 1024})->Args({1, 2048})->Unit(benchmark::kMillisecond);
BENCHMARK(turnedFace)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
