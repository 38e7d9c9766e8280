#include "view/window/position_indicator_values.h"

#include "base/angles.h"

#include <cmath>

PositionIndicatorValues positionIndicatorValues(float heading, float pitch) {
    if (std::isfinite(heading)) {
        while (heading > pi) {
            heading -= twoPi;
        }
        while (heading < -pi) {
            heading += twoPi;
        }
    }
    return {-heading / pi, pitch / halfPi};
}
