// Reading and writing an 8192 × 4096 sky of high dynamic range (megapixels per second):
// OpenEXR (half, ZIP) through our codec and through OpenEXR's own library called directly
// (into float RGB as ours, and into its RGBA halves; written from the same floats); Radiance
// through our codec and through stb_image. Ours read into a FloatPicture, and once into a sink
// that keeps nothing.
//   bench_hdr_codecs --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "bench_file.h"
#include "codecs/exr_codec.h"
#include "codecs/radiance_codec.h"

#include <ImfArray.h>
#include <ImfFrameBuffer.h>
#include <ImfInputFile.h>
#include <ImfRgbaFile.h>
#include <benchmark/benchmark.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_HDR
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr IntSize skySize{8192, 4096};

// A sky with a gradient, noise-like detail and a sun far above 1.
const FloatPicture& sky() {
    static const FloatPicture picture = [] {
        FloatPicture made(skySize);
        for (int y = 0; y < skySize.height; ++y) {
            float* row = made.row(y);
            for (int x = 0; x < skySize.width; ++x) {
                const float detail = float((x * 7919 + y * 104729) % 1000) / 4000.0f;
                row[3 * x] = 0.2f + float(y) / float(skySize.height) + detail;
                row[3 * x + 1] = 0.4f + detail;
                row[3 * x + 2] = 0.9f - 0.5f * float(y) / float(skySize.height);
            }
        }
        for (int y = 1000; y < 1010; ++y) {
            for (int x = 3000; x < 3010; ++x) {
                made.row(y)[3 * x] = made.row(y)[3 * x + 1] = made.row(y)[3 * x + 2] = 30000.0f;
            }
        }
        return made;
    }();
    return picture;
}

void setRate(benchmark::State& state) {
    state.counters["Mpix/s"] = benchmark::Counter(double(skySize.width) * skySize.height / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void ExrWriteOurs(benchmark::State& state) {
    for (auto _ : state) {
        writeExrFile(benchFile("ours.exr"), sky());
    }
    setRate(state);
}

// The library's RGBA interface writing the same float sky: the floats made halves, then
// written in one call.
void ExrWriteOpenExr(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Imf::Rgba> halves(std::size_t(skySize.width) * std::size_t(skySize.height));
        for (int y = 0; y < skySize.height; ++y) {
            const float* row = sky().row(y);
            Imf::Rgba* to = halves.data() + std::size_t(y) * std::size_t(skySize.width);
            for (int x = 0; x < skySize.width; ++x) {
                to[x] = Imf::Rgba(row[3 * x], row[3 * x + 1], row[3 * x + 2], 1.0f);
            }
        }
        Imf::RgbaOutputFile file(benchFile("theirs.exr").c_str(), skySize.width, skySize.height,
                                 Imf::WRITE_RGB, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y,
                                 Imf::ZIP_COMPRESSION);
        file.setFrameBuffer(halves.data(), 1, std::size_t(skySize.width));
        file.writePixels(skySize.height);
    }
    setRate(state);
}

void ExrReadOurs(benchmark::State& state) {
    writeExrFile(benchFile("read.exr"), sky());
    for (auto _ : state) {
        FloatPicture picture;
        readExrFile(benchFile("read.exr"), picture);
        benchmark::DoNotOptimize(picture.row(0));
    }
    setRate(state);
}

// A sink that keeps nothing: the reader's own cost.
class DroppingSink : public FloatRowSink {
public:
    bool begin(IntSize) override { return true; }
    void putRow(int, const float* rgb) override { benchmark::DoNotOptimize(rgb); }
};

void ExrReadOursNoPicture(benchmark::State& state) {
    writeExrFile(benchFile("read.exr"), sky());
    for (auto _ : state) {
        DroppingSink sink;
        readExrFile(benchFile("read.exr"), sink);
    }
    setRate(state);
}

// The library read into RGB floats, as our reader gives them: one frame buffer of float
// slices over the whole picture, one call.
void ExrReadOpenExrFloats(benchmark::State& state) {
    writeExrFile(benchFile("read.exr"), sky());
    for (auto _ : state) {
        Imf::InputFile file(benchFile("read.exr").c_str());
        const Imath::Box2i window = file.header().dataWindow();
        const std::size_t width = std::size_t(window.max.x - window.min.x + 1);
        const std::size_t height = std::size_t(window.max.y - window.min.y + 1);
        const std::unique_ptr<float[]> pixels(new float[width * height * 3]);
        char* const base = reinterpret_cast<char*>(pixels.get()) -
                           (std::ptrdiff_t(window.min.x) * 3 +
                            std::ptrdiff_t(window.min.y) * std::ptrdiff_t(width) * 3) *
                               std::ptrdiff_t(sizeof(float));
        Imf::FrameBuffer frame;
        const char* const names[] = {"R", "G", "B"};
        for (std::size_t c = 0; c < 3; ++c) {
            frame.insert(names[c], Imf::Slice(Imf::FLOAT, base + c * sizeof(float),
                                              3 * sizeof(float), width * 3 * sizeof(float)));
        }
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y, window.max.y);
        benchmark::DoNotOptimize(pixels.get());
    }
    setRate(state);
}

// The library's RGBA interface: halves, as the file holds them.
void ExrReadOpenExr(benchmark::State& state) {
    writeExrFile(benchFile("read.exr"), sky());
    for (auto _ : state) {
        Imf::RgbaInputFile file(benchFile("read.exr").c_str());
        const Imath::Box2i window = file.dataWindow();
        const int width = window.max.x - window.min.x + 1;
        const int height = window.max.y - window.min.y + 1;
        Imf::Array2D<Imf::Rgba> pixels(height, width);
        file.setFrameBuffer(&pixels[0][0] - window.min.x - window.min.y * width, 1,
                            std::size_t(width));
        file.readPixels(window.min.y, window.max.y);
        benchmark::DoNotOptimize(&pixels[0][0]);
    }
    setRate(state);
}

void RadianceReadOurs(benchmark::State& state) {
    writeRadianceFile(benchFile("read.hdr"), sky());
    for (auto _ : state) {
        FloatPicture picture;
        readRadianceFile(benchFile("read.hdr"), picture);
        benchmark::DoNotOptimize(picture.row(0));
    }
    setRate(state);
}

void RadianceReadStb(benchmark::State& state) {
    writeRadianceFile(benchFile("read.hdr"), sky());
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        float* pixels = stbi_loadf(benchFile("read.hdr").c_str(), &width, &height, &channels, 3);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    setRate(state);
}

} // namespace

BENCHMARK(ExrWriteOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExrWriteOpenExr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExrReadOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExrReadOursNoPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExrReadOpenExrFloats)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExrReadOpenExr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RadianceReadOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RadianceReadStb)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
