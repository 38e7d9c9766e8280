#include "view/window/view_animation.h"

#include "base/angles.h"

#include <algorithm>
#include <cmath>

ViewAngles animationStep(ViewAngles view, TurnRates rates, std::uint32_t lastTickMs,
                         std::uint32_t nowMs) {
    const std::uint32_t elapsedMs = nowMs - lastTickMs;
    const float dt = std::min(float(elapsedMs) / 1000.0f, maxAnimationStep);
    float heading = view.heading + dt * rates.heading * twoPi;
    float pitch = view.pitch + dt * rates.pitch * twoPi;
    heading = std::fmod(heading, twoPi);
    if (rates.pitch < 0.0f && pitch < -halfPi) {
        pitch = -halfPi;
    }
    if (rates.pitch > 0.0f && pitch > halfPi) {
        pitch = halfPi;
    }
    return {heading, pitch};
}
