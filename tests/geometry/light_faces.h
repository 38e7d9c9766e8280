// Cubes of float faces (red, green, blue linear light) for the geometry tests.
#pragma once

#include "face_store/tiled_face.h"
#include "geometry/face_images.h"
#include "raw_cube.h"

#include <array>
#include <cstdint>

using Light = std::array<float, 3>;

inline Light lightAt(const TiledFace& face, int x, int y) {
    Light light{};
    face.readRow(y, x, 1, reinterpret_cast<std::uint8_t*>(light.data()));
    return light;
}

struct LightCube {
    // Float faces of the sizes of cube's, each pixel the light of light(face, column, row).
    template <class LightOf>
    LightCube(const RawCube& cube, LightOf light) {
        for (CubeFace f : allCubeFaces) {
            TiledFace& face = faces[faceIndex(f)];
            face = TiledFace(cube.faces[faceIndex(f)]->size(), PixelFormat::rgbFloat32, {});
            fillFace(face, f, light);
        }
    }

    FaceImages images() const {
        FaceImages result;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            result[i] = FaceReader(faces[i]);
        }
        return result;
    }

    std::array<TiledFace, cubeFaceCount> faces;
};

// The light of a pixel of the 8-bit cube: its levels as numbers, red first, so that a traced
// float pixel tells the 8-bit pixel it stands for.
inline LightCube levelsAsLight(const RawCube& cube) {
    return LightCube(cube, [&cube](CubeFace face, int x, int y) {
        const Pixel p = pixelAt(*cube.faces[faceIndex(face)], x, y);
        return Light{float(p[2]), float(p[1]), float(p[0])};
    });
}
