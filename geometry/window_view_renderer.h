// The view window's picture: one sample at the centre of every pixel, straight from the
// faces, with no filtering, in the faces' blue-green-red order and bottom row first, ready
// for the platform's pixel drawing.
#pragma once

#include "geometry/face_images.h"
#include "geometry/field_of_view.h"
#include "geometry/scanline_tracer.h"
#include "image/raw_image.h"

// Renders the view (heading, pitch, fov) into the whole target. Returns false, leaving the
// target as it was, when a face is missing or empty. The tracer's kernel changes only the
// speed (benchmarks compare them).
bool renderWindowView(const FaceImages& faces, float heading, float pitch, FieldOfView fov,
                      RawImage& target, VectorKernel kernel = widestKernel());
