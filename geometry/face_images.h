// The six faces of a cube as row access, indexed by CubeFace: readers for the code that only
// reads face pixels (view rendering, conversions, exports), writers for the code that fills
// faces (conversions from flat pictures). Each pins its face's tiles while it lives.
#pragma once

#include "base/int_size.h"
#include "face_store/face_rows.h"
#include "geometry/cube_face.h"

#include <array>

using FaceImages = std::array<FaceReader, cubeFaceCount>;
using FaceTargets = std::array<FaceWriter, cubeFaceCount>;
using FaceSizes = std::array<IntSize, cubeFaceCount>;

template <typename Faces>
FaceSizes faceSizesOf(const Faces& faces) {
    FaceSizes sizes{};
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        sizes[i] = faces[i].size();
    }
    return sizes;
}

// True when all six faces are present, hold at least one pixel and are 8-bit, so that every
// direction has a pixel to read.
template <typename Faces>
bool facesUsable(const Faces& faces) {
    for (const auto& face : faces) {
        if (face.empty() || face.format() != PixelFormat::bgr8) {
            return false;
        }
    }
    return true;
}
