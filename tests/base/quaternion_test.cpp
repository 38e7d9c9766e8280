#include "base/angles.h"
#include "base/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Quaternion, FromAxisAngleNormalisesTheAxis) {
    const Quaternion q = fromAxisAngle({0, 2, 0}, pi);
    EXPECT_FLOAT_EQ(q.x, 0);
    EXPECT_FLOAT_EQ(q.y, 1);
    EXPECT_FLOAT_EQ(q.z, 0);
    EXPECT_FLOAT_EQ(q.w, float(std::cos(double(pi) / 2)));
}

TEST(Quaternion, IdentityHasAngleZeroAboutZ) {
    const AxisAngle a = toAxisAngle(Quaternion{});
    EXPECT_EQ(a.angle, 0.0f);
    EXPECT_EQ(a.axis, (Vec3{0, 0, 1}));
}

TEST(Quaternion, AxisAngleRoundTrip) {
    const AxisAngle a = toAxisAngle(fromAxisAngle({1, 0, 0}, 0.75f));
    EXPECT_NEAR(a.angle, 0.75f, 1e-6f);
    EXPECT_NEAR(a.axis.x, 1.0f, 1e-5f);
}

TEST(Quaternion, HeadingTurnsTowardLeftAndPitchLooksUp) {
    const Vec3 ahead{0, 0, -1};
    const Vec3 left = rotate(viewRotation(halfPi, 0), ahead);
    EXPECT_NEAR(left.x, -1, 1e-6);
    EXPECT_NEAR(left.y, 0, 1e-6);
    EXPECT_NEAR(left.z, 0, 1e-6);
    const Vec3 up = rotate(viewRotation(0, halfPi), ahead);
    EXPECT_NEAR(up.y, 1, 1e-6);
    // Pitch is applied first, heading last: looking up-left stays up-left.
    const Vec3 upLeft = rotate(viewRotation(halfPi, pi / 4), ahead);
    EXPECT_NEAR(upLeft.x, -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(upLeft.y, std::sqrt(0.5f), 1e-6);
}

TEST(Quaternion, MultiplyAppliesRightOperandFirst) {
    const Quaternion a = fromAxisAngle({0, 1, 0}, 0.4f);
    const Quaternion b = fromAxisAngle({1, 0, 0}, 1.1f);
    const Vec3 v{0.3f, -0.2f, 0.9f};
    const Vec3 both = rotate(multiply(a, b), v);
    const Vec3 stepwise = rotate(a, rotate(b, v));
    EXPECT_NEAR(both.x, stepwise.x, 1e-6);
    EXPECT_NEAR(both.y, stepwise.y, 1e-6);
    EXPECT_NEAR(both.z, stepwise.z, 1e-6);
}
