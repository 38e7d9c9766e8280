// The six faces of a cube as plain 24-bit images, indexed by CubeFace, for the code that only
// reads face pixels (view rendering, conversions) and so works with any image class.
#pragma once

#include "base/int_size.h"
#include "geometry/cube_face.h"
#include "image/bgr_image.h"

#include <array>

using FaceImages = std::array<const BGRImage*, cubeFaceCount>;
using FaceSizes = std::array<IntSize, cubeFaceCount>;

inline FaceSizes faceSizesOf(const FaceImages& faces) {
    FaceSizes sizes{};
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        sizes[i] = faces[i] != nullptr ? faces[i]->size() : IntSize{};
    }
    return sizes;
}

// True when all six faces are present and hold at least one pixel, so that every direction
// has a pixel to read.
inline bool facesUsable(const FaceImages& faces) {
    for (const BGRImage* face : faces) {
        if (face == nullptr || face->pixels == nullptr || face->width <= 0 || face->height <= 0) {
            return false;
        }
    }
    return true;
}
