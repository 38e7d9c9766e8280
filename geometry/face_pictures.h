// Faces made from pictures held in one block, and pictures made from faces: the way faces go
// to and from the picture codecs and the conventions' placements, which take whole pictures.
#pragma once

#include "face_store/tiled_face.h"
#include "image/raw_image.h"

#include <memory>

// An 8-bit face holding the picture's pixels.
TiledFace faceOfPicture(const BGRImage& picture);

// The 8-bit face's pixels as a picture of its size.
std::unique_ptr<RawImage> pictureOfFace(const TiledFace& face);

// A picture of that size, every pixel white: a blank face.
std::unique_ptr<RawImage> whitePicture(IntSize size);
