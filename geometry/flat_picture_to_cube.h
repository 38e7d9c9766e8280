// Resampling a flat panorama picture (columns are longitude, rows follow the elevation) into
// the six cube faces, the common part of the sphere and the cylinder conversions. Every face
// pixel takes four samples at a quarter and three quarters of its width and height and
// averages them in linear light.
//
// The source row of a sample is the row whose elevation band holds it. Bands are compared
// in the space of the elevation's tangent, where the side faces step linearly down a column
// and the caps give 1/r at distance r from their centre, so that no arctangent is taken per
// sample: band edges and limits are turned into tangents once per picture.
#pragma once

#include "base/int_size.h"
#include "geometry/cube_face.h"
#include "geometry/face_images.h"
#include "geometry/vector_kernel.h"
#include "image/bgr_image.h"
#include "image/float_image.h"

#include <array>

class SixImage;

// How the rows of a flat picture follow the elevation φ.
enum class ElevationMapping {
    Latitude, // spherical: the row coordinate is proportional to φ
    Tangent,  // cylindrical: the row coordinate is proportional to tan φ
};

// Fills the faces from the W × H picture whose rows span the elevations [lower, upper]
// (radians, clamped into ±π/2). A face pixel whose samples lie outside that range keeps its
// value. False, changing nothing, when a face is missing or not of the picture's format
// (bgr8 for a BGRImage, rgbFloat32 for a FloatImage), the picture is empty or the range is
// empty. The result is the same for every thread count and every kernel.
bool flatPictureToCube(const FaceTargets& faces, const BGRImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads,
                       VectorKernel kernel = widestKernel());
bool flatPictureToCube(const FaceTargets& faces, const FloatImage& picture,
                       ElevationMapping mapping, double lower, double upper, unsigned threads,
                       VectorKernel kernel = widestKernel());

// The same for the faces of a document, which is then marked modified: it no longer matches
// a file of six faces.
bool flatPictureToCube(SixImage& document, const BGRImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads);
bool flatPictureToCube(SixImage& document, const FloatImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads);

// The side of the square faces that a flat picture W pixels wide is read into: W / 4, so
// that a face spans a quarter of the picture's longitudes.
inline int faceSideForFlatPicture(IntSize pictureSize) {
    return pictureSize.width / 4;
}
