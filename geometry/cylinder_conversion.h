// Reading a cylindrical picture into the cube: columns are the longitude as in a spherical
// picture, rows are proportional to the tangent of the elevation.
#pragma once

#include "geometry/flat_picture_to_cube.h"
#include "geometry/parallel_tasks.h"
#include "geometry/six_image.h"
#include "image/bgr_image.h"
#include "image/float_image.h"

// Fills the faces from a cylindrical picture whose rows span the elevations [elevationMin,
// elevationMax] (radians; the file's vertical field of view is ±half of it). Face pixels the
// picture does not reach, among them the middle of Up and Down, keep their value. False,
// changing nothing, for a missing face, a face not of the picture's format (bgr8 for a
// BGRImage, rgbFloat32 for a FloatImage), an empty picture or an empty range. The faces are
// FaceTargets, or a SixImage, which is then marked modified.
template <typename Faces, typename Picture>
bool cylinderToCube(Faces&& faces, const Picture& picture, double elevationMin, double elevationMax,
                    unsigned threads = allThreads) {
    return flatPictureToCube(faces, picture, ElevationMapping::Tangent, elevationMin, elevationMax,
                             threads);
}
