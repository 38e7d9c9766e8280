// Where the position indicator's markers stand for a view: the heading brought into −π … π
// runs from −1 (bottom marker at the left end) to 1 (right end) with a heading to the right
// on the right, and the pitch from −1 (straight down) to 1 (straight up).
#pragma once

struct PositionIndicatorValues {
    float horizontal = 0.0f;
    float vertical = 0.0f;
};

PositionIndicatorValues positionIndicatorValues(float heading, float pitch);
