// Writes the pictures of test_pictures.h into the folder given, in the resource layout
// <TYPE>/<NAME>.<extension>, for the image tests to embed.
#include "codec_test_support.h"
#include "codecs/bmp_codec.h"
#include "codecs/tga_codec.h"
#include "image/raw_image.h"
#include "test_pictures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

namespace {

template <typename PixelFn>
void writeBmp(const std::string& path, IntSize size, PixelFn pixelOf) {
    RawImage picture(size);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const Bgr p = pixelOf(x, y);
            std::copy(p.begin(), p.end(), picture.pixel(x, y));
        }
    }
    writeBmpFile(path, size, picture.stride, 3, picture.pixels);
}

// An 8-bit file: the headers of a written 24-bit file of the same size, made 8-bit with
// pixel offset 0, then the whole colour table and the index rows.
Bytes palettePicture(const std::string& scratch) {
    writeBmp(scratch, paletteSize, [](int, int) { return Bgr{}; });
    Bytes b = readWholeFile<Bytes>(scratch);
    b.resize(54);
    std::filesystem::remove(scratch);
    put32(b, 2, 0);
    put32(b, 10, 0);
    put16(b, 28, 8);
    for (int i = 0; i < 256; ++i) {
        const Bgr entry = paletteEntry(i);
        b.insert(b.end(), {entry[0], entry[1], entry[2], 0});
    }
    const int rowBytes = (paletteSize.width + 3) / 4 * 4;
    for (int y = 0; y < paletteSize.height; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            b.push_back(x < paletteSize.width ? std::uint8_t(paletteIndex(x, y)) : 0);
        }
    }
    return b;
}

void writeButton(const std::string& path) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < buttonSize.height; ++y) {
        for (int x = 0; x < buttonSize.width; ++x) {
            const Bgra p = buttonPixel(x, y);
            pixels.insert(pixels.end(), p.begin(), p.end());
        }
    }
    writeTgaFile(path, buttonSize, 4 * buttonSize.width, 4, pixels.data());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_pictures <folder>\n");
        return 2;
    }
    const std::string bitmaps = std::string(argv[1]) + "/BITMAP24/";
    const std::string targas = std::string(argv[1]) + "/TARGA32/";
    try {
        std::filesystem::create_directories(bitmaps);
        std::filesystem::create_directories(targas);
        writeBmp(bitmaps + "GRADIENT.bmp", gradientSize, gradientPixel);
        writeBmp(bitmaps + "KEYED.bmp", keyedSize, keyedPixel);
        writeBytes(bitmaps + "PALETTE8.bmp", palettePicture(bitmaps + "scratch.bmp"));

        const Bytes gradient = readWholeFile<Bytes>(bitmaps + "GRADIENT.bmp");
        Bytes compressed = gradient;
        put32(compressed, 30, 1);
        writeBytes(bitmaps + "UNSUPPORTED.bmp", compressed);
        writeBytes(bitmaps + "DAMAGED.bmp", Bytes(gradient.begin(), gradient.begin() + 60));

        writeButton(targas + "BUTTON.tga");
        const Bytes button = readWholeFile<Bytes>(targas + "BUTTON.tga");
        writeBytes(targas + "DAMAGED.tga", Bytes(button.begin(), button.begin() + 25));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_test_pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
