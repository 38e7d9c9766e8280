#include "base/shown_angles.h"

#include "base/angles.h"

#include <cmath>
#include <cstdio>

namespace {

// A whole number of degrees as the caption can hold it; an angle that is no number shows 0.
double wholeDegrees(double degrees) {
    return std::isfinite(degrees) ? std::floor(degrees) : 0.0;
}

} // namespace

int shownHeadingDegrees(float heading) {
    const float degrees = heading * radiansToDegrees;
    // floor(0.5 − degrees) brought into 0 … 359; fmod keeps any float heading in range.
    double shown = std::fmod(wholeDegrees(0.5 - double(degrees)), 360.0);
    if (shown < 0.0) {
        shown += 360.0;
    }
    return int(shown) % 360;
}

int shownPitchDegrees(float pitch) {
    const float degrees = pitch * radiansToDegrees;
    const double shown = wholeDegrees(double(degrees) + 0.5);
    // A pitch is clamped to ±90° before it is shown; the bounds only keep the cast defined.
    return int(std::fmax(-360.0, std::fmin(360.0, shown)));
}

std::string shownView(float heading, float pitch) {
    char view[48];
    std::snprintf(view, sizeof view, "h=%d\u00B0 v=%d\u00B0", shownHeadingDegrees(heading),
                  shownPitchDegrees(pitch));
    return view;
}
