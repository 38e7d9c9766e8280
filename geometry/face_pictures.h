// Faces made from pictures held in one block, and pictures made from faces: for the work that
// needs a whole face at once (a quarter turn, a placement of a convention, a grid), where the
// codecs' rows cannot take the face straight to or from its tiles.
#pragma once

#include "face_store/tiled_face.h"
#include "image/float_image.h"
#include "image/raw_image.h"

#include <memory>

// An 8-bit face holding the picture's pixels.
TiledFace faceOfPicture(const BGRImage& picture);

// The 8-bit face's pixels as a picture of its size; a float face as it shows at the plain
// exposure (no stops, clipped), so that no caller reads its floats as bytes.
std::unique_ptr<RawImage> pictureOfFace(const TiledFace& face);

// A float face (rgbFloat32) holding the float picture's pixels.
TiledFace faceOfFloatPicture(const FloatImage& picture);

// The float face's pixels as a float picture of its size; an empty picture for a face of
// another format.
FloatImage floatPictureOfFace(const TiledFace& face);

// A picture of that size, every pixel white: a blank face.
std::unique_ptr<RawImage> whitePicture(IntSize size);
