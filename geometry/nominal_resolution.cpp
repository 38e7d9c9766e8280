#include "geometry/nominal_resolution.h"

#include "geometry/six_image.h"
#include "platform/message_sink.h"
#include "platform/runtime_debugging.h"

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

FieldOfView calculateNominalFOV(const SixImage& document, IntSize canvasSize) {
    const IntSize front = document.faceSize(CubeFace::Front);
    if (canvasSize.width <= 0 || canvasSize.height <= 0 || front.width <= 0 || front.height <= 0) {
        if (runtimeDebugging()) {
            showModuleMessage("Warning: bg->calculateNominalFOV returning zero FOV");
        }
        return {};
    }
    return {nominalAngle(canvasSize.width, front.width),
            nominalAngle(canvasSize.height, front.height)};
}

IntSize calculateNominalSize(const SixImage& document, FieldOfView fov) {
    const IntSize front = document.faceSize(CubeFace::Front);
    if (fov.horizontal == 0.0f || fov.vertical == 0.0f || front.width <= 0 || front.height <= 0) {
        if (runtimeDebugging()) {
            showModuleMessage("Warning: bg->calculateNominalSize returning zero");
        }
        return {};
    }
    return {nominalPixels(fov.horizontal, front.width), nominalPixels(fov.vertical, front.height)};
}
