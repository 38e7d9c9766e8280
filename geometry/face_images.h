// The six faces of a cube as row access, indexed by CubeFace: readers for the code that only
// reads face pixels (view rendering, conversions, exports), writers for the code that fills
// faces (conversions from flat pictures). Each pins its face's tiles while it lives.
#pragma once

#include "base/int_size.h"
#include "face_store/face_rows.h"
#include "geometry/cube_face.h"

#include <array>
#include <optional>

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

// The pixel format all six faces share; none when a face is missing or empty, or the faces'
// formats differ.
template <typename Faces>
std::optional<PixelFormat> facesFormat(const Faces& faces) {
    const PixelFormat format = faces[0].format();
    for (const auto& face : faces) {
        if (face.empty() || face.format() != format) {
            return std::nullopt;
        }
    }
    return format;
}

// True when all six faces are present, hold at least one pixel and are of the format, so that
// every direction has a pixel to read.
template <typename Faces>
bool facesUsable(const Faces& faces, PixelFormat format = PixelFormat::bgr8) {
    return facesFormat(faces) == format;
}
