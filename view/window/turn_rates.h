// Turning speeds of the view, in turns per second: a positive heading rate turns the view
// left, a positive pitch rate turns it up.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"

struct TurnRates {
    float heading = 0.0f;
    float pitch = 0.0f;

    friend bool operator==(const TurnRates&, const TurnRates&) = default;
};

// The full heading rate of a drag, reached 200 pixels beyond the drag distance; the pitch
// turns at half of it.
inline constexpr float maxDragHeadingRate = 1.0f;
inline constexpr float maxDragPitchRate = 0.5f;
inline constexpr int dragRateRange = 200;

// The rate of one axis of a drag: 0 within the drag distance, beyond it growing with the
// square of the distance up to ±maxRate; a positive offset gives a negative rate.
float dragAxisRate(int offset, int dragDistance, float maxRate);

// The rates of a drag like a joystick: the pointer right of the press point turns the view
// right, below it turns it down. Points are in widget coordinates (y up).
TurnRates dragRates(IntPoint pressPoint, IntPoint pointer, IntSize dragDistance);
