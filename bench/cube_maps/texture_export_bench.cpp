// Making a float cube with its mip chain from the 8-bit faces, and writing it as DDS and
// KTX2, beside copies of the texture's bytes: into memory the copy has touched before
// (memcpy), into fresh memory as a copy of the texture is (each image allocated, as the
// made texture's are), and into a file through the same writer (the bytes of a DDS file).
// Rates are in bytes of texture (all levels) per second, so each line reads directly as a
// multiple of a copy's time.
#include "cube_maps/dds_file.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/texture_export.h"
#include "cube_maps/texture_file_io.h"
#include "geometry/face_pictures.h"
#include "image/raw_image.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace {

struct Faces {
    explicit Faces(int side) {
        std::mt19937 random(1);
        for (std::size_t i = 0; i < 6; ++i) {
            images[i] = std::make_unique<RawImage>(IntSize{side, side});
            for (std::size_t b = 0; b < images[i]->byteCount(); ++b) {
                images[i]->pixels[b] = std::uint8_t(random());
            }
            tiled[i] = faceOfPicture(*images[i]);
            faces[i] = FaceReader(tiled[i]);
        }
    }
    std::array<std::unique_ptr<RawImage>, 6> images;
    std::array<TiledFace, 6> tiled;
    FaceImages faces;
};

TextureRequest requestFor(benchmark::State& state) {
    TextureRequest request;
    request.format = state.range(1) == 0 ? TexelFormat::Rgba16Float : TexelFormat::Rgba32Float;
    return request;
}

std::size_t textureBytes(const TextureImages& texture) {
    std::size_t bytes = 0;
    for (const auto& level : texture.levels) {
        for (const auto& image : level) {
            bytes += image.size();
        }
    }
    return bytes;
}

void copyTextureBytes(benchmark::State& state) {
    const Faces faces(int(state.range(0)));
    const TextureImages texture = textureFromFaces(faces.faces, requestFor(state)).texture;
    const std::size_t bytes = textureBytes(texture);
    std::vector<std::uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes) * std::int64_t(state.iterations()));
}

void copyTexture(benchmark::State& state) {
    const Faces faces(int(state.range(0)));
    const TextureImages texture = textureFromFaces(faces.faces, requestFor(state)).texture;
    for (auto _ : state) {
        const TextureImages copy = texture;
        benchmark::DoNotOptimize(copy.levels.data());
    }
    state.SetBytesProcessed(std::int64_t(textureBytes(texture)) * std::int64_t(state.iterations()));
}

void makeTexture(benchmark::State& state) {
    const Faces faces(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TextureOutcome made = textureFromFaces(faces.faces, requestFor(state));
        bytes = textureBytes(made.texture);
    }
    state.SetBytesProcessed(std::int64_t(bytes) * std::int64_t(state.iterations()));
}

void writeFile(benchmark::State& state, bool ktx2) {
    const Faces faces(int(state.range(0)));
    const TextureImages texture = textureFromFaces(faces.faces, requestFor(state)).texture;
    const std::string file =
        (std::filesystem::temp_directory_path() / (ktx2 ? "bench_cube.ktx2" : "bench_cube.dds"))
            .string();
    for (auto _ : state) {
        if (ktx2) {
            writeKtx2File(file, texture);
        } else {
            writeDdsFile(file, texture, DdsHeaderKind::Dx10);
        }
    }
    std::filesystem::remove(file);
    state.SetBytesProcessed(std::int64_t(textureBytes(texture)) * std::int64_t(state.iterations()));
}

// The texture's bytes as one piece through the files' writer.
void writeTextureBytes(benchmark::State& state) {
    const Faces faces(int(state.range(0)));
    const TextureImages texture = textureFromFaces(faces.faces, requestFor(state)).texture;
    const std::vector<std::uint8_t> bytes(textureBytes(texture), 7);
    const std::string file = (std::filesystem::temp_directory_path() / "bench_cube.bin").string();
    for (auto _ : state) {
        writeTextureFile(file, {std::span(bytes)});
    }
    std::filesystem::remove(file);
    state.SetBytesProcessed(std::int64_t(bytes.size()) * std::int64_t(state.iterations()));
}

// Made and written, as halvoren-cli export does after reading the panorama.
void exportDds(benchmark::State& state) {
    const Faces faces(int(state.range(0)));
    const std::string file = (std::filesystem::temp_directory_path() / "bench_export.dds").string();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TextureOutcome made = textureFromFaces(faces.faces, requestFor(state));
        writeDdsFile(file, made.texture, DdsHeaderKind::Dx10);
        bytes = textureBytes(made.texture);
    }
    std::filesystem::remove(file);
    state.SetBytesProcessed(std::int64_t(bytes) * std::int64_t(state.iterations()));
}

void writeDds(benchmark::State& state) {
    writeFile(state, false);
}
void writeKtx2(benchmark::State& state) {
    writeFile(state, true);
}

// Face sides 512 and 2048; formats RGBA16F (0) and RGBA32F (1).
#define CUBE_SIZES ArgsProduct({{512, 2048}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(copyTextureBytes)->CUBE_SIZES;
BENCHMARK(copyTexture)->CUBE_SIZES;
BENCHMARK(makeTexture)->CUBE_SIZES;
BENCHMARK(writeTextureBytes)->CUBE_SIZES;
BENCHMARK(exportDds)->CUBE_SIZES;
BENCHMARK(writeDds)->CUBE_SIZES;
BENCHMARK(writeKtx2)->CUBE_SIZES;

} // namespace

BENCHMARK_MAIN();
