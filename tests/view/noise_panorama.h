// A panorama of noise for the view tests: every face pixel is random (from a fixed seed), so
// that a pixel drawn from one row or column off never looks right by chance.
#pragma once

#include "geometry/painted_six_image.h"

#include <cstdint>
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
