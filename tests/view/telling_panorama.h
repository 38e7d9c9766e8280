// A panorama for the view tests whose every face pixel tells its face, column and row: blue
// names the face, green grows to the right, red upward. A view of it shows where it looks.
#pragma once

#include "geometry/painted_six_image.h"

#include <memory>

inline std::unique_ptr<PaintedSixImage> makeTellingPanorama(int side) {
    auto document = std::make_unique<PaintedSixImage>(IntSize{side, side}, IntSize{side, side});
    for (int f = 0; f < int(cubeFaceCount); ++f) {
        const FaceWriter face(document->face(CubeFace(f)));
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                std::uint8_t* p = face.pixel(x, y);
                p[0] = std::uint8_t(40 * f + 20);
                p[1] = std::uint8_t(x * 255 / (side - 1));
                p[2] = std::uint8_t(y * 255 / (side - 1));
            }
        }
    }
    return document;
}
