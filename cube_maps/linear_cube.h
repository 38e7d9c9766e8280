// The sky as a cube in linear light (cube_maps/cube_directions.h), from the panorama's faces
// or from a texture file's cube, for the bakes that read light rather than bytes.
#pragma once

#include "cube_maps/cube_directions.h"
#include "cube_maps/texture_images.h"
#include "geometry/face_images.h"

#include <string>

// The faces in GPU order at the side of Front, in linear light (8-bit faces through sRGB,
// float faces as they are); all six faces must be present and of one format (facesFormat).
LinearCube linearCubeFromFaces(const FaceImages& faces);

// Level 0 of a cube texture decoded to linear light; a texture that is no cube is an
// ioException Reading of fileName.
LinearCube linearCubeFromTexture(const TextureImages& texture, const std::string& fileName);
