// The canvas handed to the paint program: every canvas pixel averages 2 × 2 samples, taken at
// 1/4 and 3/4 of its width and height, in linear light. The result is red, green, blue (and
// a fourth byte 255), top row first, rows packed without padding. Faces of float light are
// averaged on the floats and shown through an exposure.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"
#include "geometry/face_images.h"
#include "geometry/field_of_view.h"
#include "image/exposure.h"

#include <cstdint>

// Renders the region of a canvas × view (heading, pitch, fov) whose top-left pixel is origin
// (y counted from the top of the canvas) into destination, regionSize.width ×
// bytesPerPixel bytes a row. Returns false, writing nothing, when bytesPerPixel is not 3 or
// 4, the canvas size is not positive or a face is missing or empty; an empty region writes
// nothing; so do faces of two formats. Bands of rows go to up to `threads` threads
// (allThreads: every hardware thread); the bytes are the same for every thread count. 8-bit
// faces ignore the exposure.
bool renderSentViewRegion(const FaceImages& faces, float heading, float pitch, FieldOfView fov,
                          IntPoint origin, IntSize regionSize, IntSize canvasSize,
                          int bytesPerPixel, std::uint8_t* destination, unsigned threads = 1,
                          const Exposure& exposure = {});
