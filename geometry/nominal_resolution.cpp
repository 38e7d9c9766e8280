#include "geometry/nominal_resolution.h"

#include <algorithm>
#include <climits>
#include <cmath>

float nominalAngle(int canvasPixels, int facePixels) {
    return float(2.0 * std::atan(double(float(canvasPixels)) / double(float(facePixels))));
}

int nominalPixels(float angle, int facePixels) {
    const double pixels = double(facePixels) * std::tan(double(angle) / 2.0);
    if (std::isnan(pixels)) {
        return 0;
    }
    // Angles near 180° give sizes no canvas can have; keep the conversion defined.
    return int(std::clamp(pixels, double(INT_MIN), double(INT_MAX)));
}
