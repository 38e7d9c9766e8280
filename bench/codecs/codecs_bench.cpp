// Reading and writing a 2048 × 2048 face in every format (megapixels per second), building
// a Colormap, and writing a dithered 256 × 256 PCX file.
#include "base/image_io.h"
#include "bench_file.h"
#include "codecs/bmp_codec.h"
#include "codecs/colormap.h"
#include "codecs/colormap_file.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/tga_codec.h"
#include "image/raw_image.h"
#include "platform/replacing_file.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int faceSide = 2048;

// A face with smooth gradients and some detail, so that the compressors have real work.
const RawImage& face() {
    static const std::unique_ptr<RawImage> image = [] {
        auto picture = std::make_unique<RawImage>(IntSize{faceSide, faceSide});
        for (int y = 0; y < faceSide; ++y) {
            for (int x = 0; x < faceSide; ++x) {
                std::uint8_t* p = picture->pixel(x, y);
                p[0] = std::uint8_t(x / 8);
                p[1] = std::uint8_t(y / 8);
                p[2] = std::uint8_t((x ^ y) & 0xFF);
            }
        }
        return picture;
    }();
    return *image;
}

const PcxSettings undithered{"", 0, false};
const PcxSettings dithered{"", 160, false};

void writePcxUndithered(const std::string& name, IntSize size, int stride, int,
                        const std::uint8_t* pixels) {
    writePcxFile(name, size, stride, pixels, undithered);
}
void writePcxDithered(const std::string& name, IntSize size, int stride, int,
                      const std::uint8_t* pixels) {
    writePcxFile(name, size, stride, pixels, dithered);
}

void megapixels(benchmark::State& state, IntSize size) {
    state.counters["MP/s"] =
        benchmark::Counter(double(size.width) * size.height / 1e6 * double(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void writeFace(benchmark::State& state, ImageWriteFn write, const char* name) {
    const RawImage& picture = face();
    const std::string path = benchFile(name);
    for (auto _ : state) {
        write(path, picture.size(), picture.stride, 3, picture.pixels);
    }
    megapixels(state, picture.size());
}

void readFace(benchmark::State& state, ImageWriteFn write, ImageReadFn read, const char* name) {
    const RawImage& picture = face();
    const std::string path = benchFile(name);
    write(path, picture.size(), picture.stride, 3, picture.pixels);
    for (auto _ : state) {
        auto image = RawImage::empty();
        read(path, RawImage::allocate, image.get());
        benchmark::DoNotOptimize(image->pixels);
    }
    megapixels(state, picture.size());
}

// The peer of the JPEG adapters: libjpeg-turbo called directly at its fastest (all rows in
// one call, straight from and into the picture in blue-green-red order, default settings),
// with the same file work as ours (a file written beside its target, flushed to the disk and
// renamed; each read into a new picture).
std::vector<JSAMPROW> rowsOf(const BGRImage& picture) {
    std::vector<JSAMPROW> rows(std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        rows[std::size_t(y)] =
            picture.pixels + std::ptrdiff_t(picture.height - 1 - y) * picture.stride;
    }
    return rows;
}

void libjpegTurboWrite(benchmark::State& state) {
    const RawImage& picture = face();
    const std::string path = benchFile("peer.jpg");
    std::vector<JSAMPROW> rows = rowsOf(picture);
    for (auto _ : state) {
        ReplacingFile file(path);
        file.open();
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file.stream());
        info.image_width = JDIMENSION(picture.width);
        info.image_height = JDIMENSION(picture.height);
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        jpeg_write_scanlines(&info, rows.data(), JDIMENSION(picture.height));
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fflush(file.stream());
        file.commit();
    }
    megapixels(state, picture.size());
}

void libjpegTurboRead(benchmark::State& state) {
    const RawImage& picture = face();
    const std::string path = benchFile("peer-r.jpg");
    writeJpegFile(path, picture.size(), picture.stride, 3, picture.pixels);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        RawImage target({int(info.image_width), int(info.image_height)});
        std::vector<JSAMPROW> rows = rowsOf(target);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                info.output_height - info.output_scanline);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(target.pixels);
    }
    megapixels(state, picture.size());
}

} // namespace

BENCHMARK_CAPTURE(writeFace, bmp, writeBmpFile, "w.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readFace, bmp, writeBmpFile, readBmpFile, "r.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeFace, tga, writeTgaFile, "w.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readFace, tga, writeTgaFile, readTgaFile, "r.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeFace, pcx, writePcxUndithered, "w.pcx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeFace, pcx_dithered, writePcxDithered, "wd.pcx")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readFace, pcx, writePcxUndithered, readPcxFile, "r.pcx")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeFace, jpeg, writeJpegFile, "w.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readFace, jpeg, writeJpegFile, readJpegFile, "r.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(libjpegTurboWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(libjpegTurboRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeFace, png, writePngFile, "w.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readFace, png, writePngFile, readPngFile, "r.png")->Unit(benchmark::kMillisecond);

static void buildColormap(benchmark::State& state) {
    const ColourList quake = quakeColours();
    for (auto _ : state) {
        const Colormap map(quake.count(), quake.bgr.data());
        benchmark::DoNotOptimize(map.mapPixel(quake.bgr.data()));
    }
}
BENCHMARK(buildColormap)->Unit(benchmark::kMillisecond);

static void writeDitheredPcx256(benchmark::State& state) {
    RawImage small({256, 256});
    small.copyRect(face(), {0, 0}, face().size(), {0, 0}, small.size());
    const std::string path = benchFile("small.pcx");
    for (auto _ : state) {
        writePcxFile(path, small.size(), small.stride, small.pixels, dithered);
    }
}
BENCHMARK(writeDitheredPcx256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
