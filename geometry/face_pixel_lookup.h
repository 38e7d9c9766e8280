// Which face pixel lies in a direction: the single definition of the cube's orientation.
// The major axis picks the face (ties go to Left/Right, then Up/Down, then Front/Back), the
// face coordinates pick the pixel cell, rounding to nearest with ties to even, clamped into
// the face.
#pragma once

#include "base/vec3.h"
#include "geometry/cube_face.h"
#include "geometry/face_images.h"

struct FacePixel {
    CubeFace face = CubeFace::Front;
    int column = 0;
    int row = 0; // counted from the bottom of the face, as in every image

    friend bool operator==(const FacePixel&, const FacePixel&) = default;
};

// The face pixel in the direction (any non-zero vector, not necessarily normalised) for faces
// of the given sizes. Column and row always lie inside a face of positive size.
FacePixel lookupFacePixel(Vec3 direction, const FaceSizes& sizes);
