// The image-based light of a sky of 1024-texel faces: the whole bake (a 256 specular level
// and five rougher ones, 256 GGX samples a texel, the nine coefficients) on every processor
// the process may use, and the coefficients alone.
#include "cube_maps/image_based_light.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

LinearCube skyOfSide(int side) {
    LinearCube sky;
    for (int face = 0; face < 6; ++face) {
        LinearImage& image = sky[std::size_t(face)];
        image = LinearImage({side, side});
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                float* texel = image.texel(x, y);
                texel[0] = float(1.0 + std::sin(0.01 * x) * std::cos(0.02 * y + face));
                texel[1] = 0.5f * texel[0] + 0.1f;
                texel[2] = float(face) * 0.3f;
                texel[3] = 1.0f;
            }
        }
    }
    return sky;
}

void bakeLight(benchmark::State& state) {
    const LinearCube sky = skyOfSide(int(state.range(0)));
    ImageBasedLightRequest request;
    request.specularSide = 256;
    request.levels = 6;
    request.samples = int(state.range(1));
    for (auto _ : state) {
        const ImageBasedLightOutcome made = bakeImageBasedLight(sky, request);
        benchmark::DoNotOptimize(made.light.irradiance[0][0]);
    }
}

void irradianceCoefficients(benchmark::State& state) {
    const LinearCube sky = skyOfSide(int(state.range(0)));
    for (auto _ : state) {
        const Harmonics9 irradiance = irradianceFromRadiance(radianceHarmonics(sky));
        benchmark::DoNotOptimize(irradiance[0][0]);
    }
}

BENCHMARK(bakeLight)->Args({1024, 256})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(irradianceCoefficients)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
