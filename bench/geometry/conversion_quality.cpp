// Round-trip quality of the sphere conversions, and the pictures for comparing it with other
// tools: writes the synthetic test picture, runs sphere → cube → sphere on a picture, and
// measures the PSNR between two pictures. Pictures are binary PPM files.
//
//   conversion_quality picture OUT.ppm WIDTH   the latitude/longitude grid with fine noise
//   conversion_quality roundtrip IN.ppm OUT.ppm
//   conversion_quality psnr A.ppm B.ppm
#include "geometry/sphere_conversion.h"
#include "image/raw_image.h"
#include "tests/geometry/flat_pictures.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool writePpm(const std::string& name, const BGRImage& picture) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    std::string row(std::size_t(picture.width) * 3, '\0');
    // PPM holds the top row first, in red, green, blue order.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            row[std::size_t(x) * 3] = char(p[2]);
            row[std::size_t(x) * 3 + 1] = char(p[1]);
            row[std::size_t(x) * 3 + 2] = char(p[0]);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

std::unique_ptr<RawImage> readPpm(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    int width = 0, height = 0, maximum = 0;
    std::unique_ptr<RawImage> picture;
    if (std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 &&
        width > 0 && height > 0 && width <= 65536 && height <= 65536 && std::fgetc(file) != EOF) {
        picture = std::make_unique<RawImage>(IntSize{width, height});
        std::string row(std::size_t(width) * 3, '\0');
        for (int y = height - 1; y >= 0; --y) {
            if (std::fread(row.data(), 1, row.size(), file) != row.size()) {
                picture.reset();
                break;
            }
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = picture->pixel(x, y);
                p[0] = std::uint8_t(row[std::size_t(x) * 3 + 2]);
                p[1] = std::uint8_t(row[std::size_t(x) * 3 + 1]);
                p[2] = std::uint8_t(row[std::size_t(x) * 3]);
            }
        }
    }
    std::fclose(file);
    return picture;
}

int usage() {
    std::fprintf(stderr, "usage: conversion_quality picture OUT.ppm WIDTH\n"
                         "       conversion_quality roundtrip IN.ppm OUT.ppm\n"
                         "       conversion_quality psnr A.ppm B.ppm\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return usage();
    }
    const std::string command = argv[1];
    if (command == "picture") {
        const int width = std::atoi(argv[3]);
        if (width < 8 || width > 65536) {
            return usage();
        }
        RawImage picture({width, width / 2});
        fillGridWithNoise(picture, 1);
        return writePpm(argv[2], picture) ? 0 : 1;
    }
    const std::unique_ptr<RawImage> first = readPpm(argv[2]);
    if (first == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    if (command == "roundtrip") {
        RawCube cube = whiteCube(faceSideForFlatPicture(first->size()));
        const double limit = sphereLatitudeLimit(first->size());
        RawImage back(first->size());
        if (!sphereToCube(targetsOf(cube), *first, -limit, limit) ||
            !cubeToSphere(cube.images(), back, -limit, limit)) {
            return 1;
        }
        std::printf("%.2f\n", psnr(*first, back));
        return writePpm(argv[3], back) ? 0 : 1;
    }
    if (command == "psnr") {
        const std::unique_ptr<RawImage> second = readPpm(argv[3]);
        if (second == nullptr || second->size() != first->size()) {
            std::fprintf(stderr, "cannot compare with %s\n", argv[3]);
            return 1;
        }
        std::printf("%.2f\n", psnr(*first, *second));
        return 0;
    }
    return usage();
}
