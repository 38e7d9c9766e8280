// Conversions between the cube and a spherical (equirectangular) picture: columns are the
// longitude, 0 at the centre of Front in the middle column, Back at both edges; rows are the
// latitude, the bottom row at the lower limit.
#pragma once

#include "base/int_size.h"
#include "geometry/face_images.h"
#include "geometry/flat_picture_to_cube.h"
#include "geometry/parallel_tasks.h"
#include "geometry/six_image.h"
#include "geometry/vector_kernel.h"
#include "image/bgr_image.h"

// Fills the faces from a spherical picture whose rows span the latitudes [latitudeMin,
// latitudeMax] (radians, clamped into ±π/2). Face pixels the picture does not reach keep
// their value. False, changing nothing, for a missing face, an empty picture or an empty
// range.
bool sphereToCube(const FaceTargets& faces, const BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads);

// The same for the faces of a document, which is then marked modified: it no longer matches
// a file of six faces.
bool sphereToCube(SixImage& document, const BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads);

// Fills the whole spherical picture, rows spanning [latitudeMin, latitudeMax], from the
// faces. False, changing nothing, when a face is missing or empty or the range is empty.
// Every kernel gives the same bytes.
bool cubeToSphere(const FaceImages& faces, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads,
                  VectorKernel kernel = widestKernel());

// The same from the faces of a document.
bool cubeToSphere(const SixImage& document, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads);

// The latitude limit ±(H × π / W) of a spherical picture read from a file, so that one
// picture pixel spans the same angle both ways.
double sphereLatitudeLimit(IntSize pictureSize);

// The spherical picture that faces of this size are saved as: 4 × width by 2 × width, a
// full sphere.
inline IntSize sphereSizeFor(IntSize frontSize) {
    return {4 * frontSize.width, 2 * frontSize.width};
}
