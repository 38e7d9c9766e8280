// Flat panorama pictures for the conversion tests, and the targets for filling a RawCube.
#pragma once

#include "geometry/flat_picture_to_cube.h"
#include "image/raw_image.h"
#include "raw_cube.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

inline FaceTargets targetsOf(RawCube& cube) {
    FaceTargets targets;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        if (const RawImage* face = cube.faces[i].get()) {
            targets[i] = FaceWriter(face->pixels, face->size(), face->stride);
        }
    }
    return targets;
}

inline RawCube whiteCube(int size) {
    RawCube cube(size);
    cube.fill([](CubeFace, int, int) { return Pixel{255, 255, 255}; });
    return cube;
}

template <class Colour>
void fillPicture(BGRImage& picture, Colour colour) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Pixel p = colour(x, y);
            std::uint8_t* to = picture.pixel(x, y);
            to[0] = p[0];
            to[1] = p[1];
            to[2] = p[2];
        }
    }
}

// Levels from 16 up come back unchanged from the linear-light round trip, so a face pixel
// whose four samples come from one picture pixel shows that pixel's position.
inline Pixel pictureCode(int x, int y) {
    return {std::uint8_t(16 + x % 224), std::uint8_t(16 + y % 224),
            std::uint8_t(16 + x / 224 + 10 * (y / 224))};
}

struct PicturePosition {
    int column, row;
    friend bool operator==(const PicturePosition&, const PicturePosition&) = default;
};

inline PicturePosition decodePicturePosition(Pixel p) {
    const int high = p[2] - 16;
    return {(high % 10) * 224 + (p[0] - 16), (high / 10) * 224 + (p[1] - 16)};
}

// A latitude and longitude grid every 10° over fine noise: detail at every scale.
inline void fillGridWithNoise(BGRImage& picture, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-40, 40);
    const double w = picture.width, h = picture.height;
    fillPicture(picture, [&](int x, int y) {
        const double longitude = (x + 0.5) / w * 360.0, latitude = (y + 0.5) / h * 180.0;
        const bool line = std::fmod(longitude, 10.0) < 0.6 || std::fmod(latitude, 10.0) < 0.6;
        const int base = line ? 30 : 170;
        auto level = [&](int shift) {
            return std::uint8_t(std::clamp(base + shift + noise(random), 0, 255));
        };
        return Pixel{level(0), level(int(latitude / 4)), level(int(longitude / 8) - 20)};
    });
}

// Peak signal-to-noise ratio of b against a in decibels, over all bytes.
inline double psnr(const BGRImage& a, const BGRImage& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width * 3; ++x) {
            const double d = double(a.row(y)[x]) - double(b.row(y)[x]);
            sum += d * d;
        }
    }
    const double mse = sum / (double(a.width) * a.height * 3.0);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}
