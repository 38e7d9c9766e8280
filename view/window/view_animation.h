// One step of a continuous turn: the view advances by the rates for the time since the last
// step, at most a tenth of a second, so that a stalled window does not jump.
#pragma once

#include "view/window/turn_rates.h"

#include <cstdint>

struct ViewAngles {
    float heading = 0.0f;
    float pitch = 0.0f;

    friend bool operator==(const ViewAngles&, const ViewAngles&) = default;
};

// The longest time one step covers, in seconds.
inline constexpr float maxAnimationStep = 0.1f;

// The view after turning from lastTickMs to nowMs (message times in milliseconds, which may
// wrap): the heading stays within one turn of 0 keeping its sign, and the pitch stops at
// ±90° in the direction it turns.
ViewAngles animationStep(ViewAngles view, TurnRates rates, std::uint32_t lastTickMs,
                         std::uint32_t nowMs);
