// Reading a cylindrical picture into the cube: columns are the longitude as in a spherical
// picture, rows are proportional to the tangent of the elevation.
#pragma once

#include "geometry/flat_picture_to_cube.h"
#include "geometry/parallel_tasks.h"
#include "geometry/six_image.h"
#include "image/bgr_image.h"

// Fills the faces from a cylindrical picture whose rows span the elevations [elevationMin,
// elevationMax] (radians; the file's vertical field of view is ±half of it). Face pixels the
// picture does not reach, among them the middle of Up and Down, keep their value. False,
// changing nothing, for a missing face, an empty picture or an empty range.
bool cylinderToCube(const FaceTargets& faces, const BGRImage& picture, double elevationMin,
                    double elevationMax, unsigned threads = allThreads);

// The same for the faces of a document, which is then marked modified.
bool cylinderToCube(SixImage& document, const BGRImage& picture, double elevationMin,
                    double elevationMax, unsigned threads = allThreads);
