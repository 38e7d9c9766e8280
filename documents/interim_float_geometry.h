// Float faces and whole float pictures, and the sphere and cylinder conversions in float
// light, held here until the geometry carries its own (the same declarations).
#pragma once

#include "face_store/tiled_face.h"
#include "geometry/face_images.h"
#include "geometry/parallel_tasks.h"
#include "geometry/six_image.h"
#include "image/float_image.h"

// A float face holding the picture's pixels, and the float face's pixels as a picture.
TiledFace faceOfFloatPicture(const FloatImage& picture);
FloatImage floatPictureOfFace(const TiledFace& face);

// Fills the document's float faces from a spherical or cylindrical float picture, as the
// 8-bit conversions do; the document is then marked modified.
bool sphereToCube(SixImage& document, const FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads);
bool cylinderToCube(SixImage& document, const FloatImage& picture, double elevationMin,
                    double elevationMax, unsigned threads = allThreads);

// Fills the whole spherical float picture from float faces.
bool cubeToSphere(const FaceImages& faces, FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads = allThreads);
