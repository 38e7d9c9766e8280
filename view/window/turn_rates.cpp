#include "view/window/turn_rates.h"

#include <algorithm>
#include <cstdlib>

float dragAxisRate(int offset, int dragDistance, float maxRate) {
    if (std::abs(offset) <= dragDistance) {
        return 0.0f;
    }
    constexpr float perPixel = 1.0f / float(dragRateRange);
    if (offset > dragDistance) {
        const float beyond = float(std::min(offset - dragDistance, dragRateRange)) * perPixel;
        return -maxRate * beyond * beyond;
    }
    const float beyond = float(std::max(offset + dragDistance, -dragRateRange)) * perPixel;
    return maxRate * beyond * beyond;
}

TurnRates dragRates(IntPoint pressPoint, IntPoint pointer, IntSize dragDistance) {
    // The vertical offset counts downward, so that a pointer below the press turns down.
    return {dragAxisRate(pointer.x - pressPoint.x, dragDistance.width, maxDragHeadingRate),
            dragAxisRate(pressPoint.y - pointer.y, dragDistance.height, maxDragPitchRate)};
}
