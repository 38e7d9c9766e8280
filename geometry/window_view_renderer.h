// The view window's picture: one sample at the centre of every pixel, straight from the
// faces, with no filtering, in the faces' blue-green-red order and bottom row first, ready
// for the platform's pixel drawing. Faces of float light are shown through an exposure.
#pragma once

#include "geometry/face_images.h"
#include "geometry/field_of_view.h"
#include "geometry/scanline_tracer.h"
#include "image/exposure.h"
#include "image/raw_image.h"

// Renders the view (heading, pitch, fov) into the whole target. Each sample of float faces
// is shown through the exposure; 8-bit faces are copied as they are and ignore it. Returns
// false, leaving the target as it was, when a face is missing or empty or the faces' formats
// differ. Rows of float faces go to every core, the picture the same for every count. The
// tracer's kernel changes only the speed (benchmarks compare them).
bool renderWindowView(const FaceImages& faces, float heading, float pitch, FieldOfView fov,
                      RawImage& target, const Exposure& exposure = {},
                      VectorKernel kernel = widestKernel());
