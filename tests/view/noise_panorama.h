// A panorama of noise for the view tests: every face pixel is random (from a fixed seed), so
// that a pixel drawn from one row or column off never looks right by chance.
#pragma once

#include "geometry/painted_six_image.h"

#include <cstdint>
#include <cstring>
#include <memory>

inline std::unique_ptr<PaintedSixImage> makeNoisePanorama(int side) {
    auto document = std::make_unique<PaintedSixImage>(IntSize{side, side}, IntSize{side, side});
    std::uint32_t state = 0x9E3779B9u;
    for (int f = 0; f < int(cubeFaceCount); ++f) {
        const FaceWriter face(document->face(CubeFace(f)));
        for (int y = 0; y < face.height(); ++y) {
            std::uint8_t* p = face.row(y);
            for (int i = 0; i < 3 * face.width(); ++i) {
                // A linear congruential step; its top byte is random enough for this.
                state = state * 1664525u + 1013904223u;
                p[i] = std::uint8_t(state >> 24);
            }
        }
    }
    return document;
}

// The same of float faces: linear light of 0 to 2 (white is 1), so that an exposure both
// darkens what shows and brings up or clips what lies above white.
inline std::unique_ptr<PaintedSixImage> makeFloatNoisePanorama(int side) {
    auto document = std::make_unique<PaintedSixImage>(IntSize{side, side}, IntSize{side, side},
                                                      PixelFormat::rgbFloat32);
    std::uint32_t state = 0x2545F491u;
    for (int f = 0; f < int(cubeFaceCount); ++f) {
        const FaceWriter face(document->face(CubeFace(f)));
        for (int y = 0; y < face.height(); ++y) {
            std::uint8_t* p = face.row(y);
            for (int i = 0; i < 3 * face.width(); ++i, p += sizeof(float)) {
                state = state * 1664525u + 1013904223u;
                const float light = float(state >> 8) / float(1u << 23);
                std::memcpy(p, &light, sizeof light);
            }
        }
    }
    return document;
}
