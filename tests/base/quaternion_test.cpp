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
    // Each axis (normalised on the way in) with angles across (0, 2π): the same axis, every
    // component, and the same angle come back.
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0},     {0, 0, 1},           {0, 0, -1},
                         {1, 1, 1}, {2, -1, 0.5f}, {-0.3f, 0.8f, -0.1f}};
    const float angles[] = {0.05f, 0.75f, halfPi, 2.0f, pi, 4.0f, 5.5f};
    for (const Vec3& given : axes) {
        const float length = std::sqrt(given.x * given.x + given.y * given.y + given.z * given.z);
        const Vec3 axis{given.x / length, given.y / length, given.z / length};
        for (const float angle : angles) {
            SCOPED_TRACE(testing::Message() << "axis (" << given.x << ", " << given.y << ", "
                                            << given.z << ") angle " << angle);
            const AxisAngle back = toAxisAngle(fromAxisAngle(given, angle));
            EXPECT_NEAR(back.angle, angle, 1e-5f);
            EXPECT_NEAR(back.axis.x, axis.x, 1e-4f);
            EXPECT_NEAR(back.axis.y, axis.y, 1e-4f);
            EXPECT_NEAR(back.axis.z, axis.z, 1e-4f);
        }
    }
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
