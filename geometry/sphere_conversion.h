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
#include "image/float_image.h"

// Fills the faces from a spherical picture whose rows span the latitudes [latitudeMin,
// latitudeMax] (radians, clamped into ±π/2). Face pixels the picture does not reach keep
// their value. False, changing nothing, for a missing face, a face not of the picture's
// format (bgr8 for a BGRImage, rgbFloat32 for a FloatImage), an empty picture or an empty
// range. The faces are FaceTargets, or a SixImage, which is then marked modified: it no
// longer matches a file of six faces.
template <typename Faces, typename Picture>
bool sphereToCube(Faces&& faces, const Picture& picture, double latitudeMin, double latitudeMax,
                  unsigned threads = allThreads) {
    return flatPictureToCube(faces, picture, ElevationMapping::Latitude, latitudeMin, latitudeMax,
                             threads);
}

// Fills the whole spherical picture, rows spanning [latitudeMin, latitudeMax], from the
// faces, which must be of the picture's format. False, changing nothing, when a face is
// missing, empty or of another format or the range is empty. Every kernel gives the same
// bytes, and the same floats.
bool cubeToSphere(const FaceImages& faces, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads,
                  VectorKernel kernel = widestKernel());
bool cubeToSphere(const FaceImages& faces, FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads,
                  VectorKernel kernel = widestKernel());

// The same from the faces of a document.
bool cubeToSphere(const SixImage& document, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads);
bool cubeToSphere(const SixImage& document, FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads);

// The latitude limit ±(H × π / W) of a spherical picture read from a file, so that one
// picture pixel spans the same angle both ways.
double sphereLatitudeLimit(IntSize pictureSize);

// The spherical picture that faces of this size are saved as: 4 × width by 2 × width, a
// full sphere.
inline IntSize sphereSizeFor(IntSize frontSize) {
    return {4 * frontSize.width, 2 * frontSize.width};
}
