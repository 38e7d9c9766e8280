#include "base/angles.h"
#include "view/window/position_indicator_values.h"
#include "view/window/view_animation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AnimationStep, AdvancesByTheRatesForTheTimeUpToATenthOfASecond) {
    const struct {
        const char* name;
        ViewAngles from;
        TurnRates rates;
        std::uint32_t last, now;
        ViewAngles to;
    } cases[] = {
        {"one tick of a full turn a second", {0, 0}, {1.0f, 0}, 1000, 1050, {0.05f * twoPi, 0}},
        {"a stall counts as 0.1 s", {0, 0}, {1.0f, 0}, 1000, 5000, {0.1f * twoPi, 0}},
        {"held arrow: first step 0.03 turns", {0, 0}, {0.3f, 0}, 0, 2000, {0.03f * twoPi, 0}},
        {"the clock wraps", {0, 0}, {1.0f, 0}, 0xFFFFFFF0u, 0x00000024u, {0.052f * twoPi, 0}},
        {"pitch down", {0, 0}, {0, -0.5f}, 0, 100, {0, -0.05f * twoPi}},
        {"up stops at 90°", {0, 1.5f}, {0, 0.2f}, 0, 100, {0, halfPi}},
        {"down stops at −90°", {0, -1.5f}, {0, -0.2f}, 0, 100, {0, -halfPi}},
        {"beyond 90° turning down is left alone",
         {0, 1.7f},
         {0, -0.01f},
         0,
         100,
         {0, 1.7f - 0.001f * twoPi}},
    };
    for (const auto& c : cases) {
        const ViewAngles to = animationStep(c.from, c.rates, c.last, c.now);
        EXPECT_NEAR(to.heading, c.to.heading, 1e-6f) << c.name;
        EXPECT_NEAR(to.pitch, c.to.pitch, 1e-6f) << c.name;
    }
    EXPECT_EQ(animationStep({0, 1.5f}, {0, 1.0f}, 0, 100).pitch, halfPi);
}

TEST(AnimationStep, HeadingStaysWithinOneTurnKeepingItsSign) {
    const ViewAngles left = animationStep({6.2f, 0}, {1.0f, 0}, 0, 100);
    EXPECT_NEAR(left.heading, std::fmod(6.2f + 0.1f * twoPi, twoPi), 1e-6f);
    EXPECT_GT(left.heading, 0.0f);
    const ViewAngles right = animationStep({-6.2f, 0}, {-1.0f, 0}, 0, 100);
    EXPECT_NEAR(right.heading, -std::fmod(6.2f + 0.1f * twoPi, twoPi), 1e-6f);
    EXPECT_LT(right.heading, 0.0f);
}

TEST(PositionIndicator, HeadingBroughtIntoOneTurnAndPitchScaled) {
    const struct {
        float heading, pitch, horizontal, vertical;
    } cases[] = {
        {3 * pi / 2, 0, 0.5f, 0},
        {-3 * pi / 2, 0, -0.5f, 0},
        {0, pi / 4, 0, 0.5f},
        {-halfPi, -halfPi, 0.5f, -1},
        {7 * twoPi + 0.5f, halfPi, -0.5f / pi, 1},
    };
    for (const auto& c : cases) {
        const PositionIndicatorValues v = positionIndicatorValues(c.heading, c.pitch);
        EXPECT_NEAR(v.horizontal, c.horizontal, 1e-5f) << c.heading;
        EXPECT_NEAR(v.vertical, c.vertical, 1e-6f) << c.pitch;
    }
}
