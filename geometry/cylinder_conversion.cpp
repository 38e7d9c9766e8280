#include "geometry/cylinder_conversion.h"

bool cylinderToCube(const FaceTargets& faces, const BGRImage& picture, double elevationMin,
                    double elevationMax, unsigned threads) {
    return flatPictureToCube(faces, picture, ElevationMapping::Tangent, elevationMin, elevationMax,
                             threads);
}

bool cylinderToCube(SixImage& document, const BGRImage& picture, double elevationMin,
                    double elevationMax, unsigned threads) {
    return flatPictureToCube(document, picture, ElevationMapping::Tangent, elevationMin,
                             elevationMax, threads);
}
