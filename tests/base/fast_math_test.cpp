#include "base/fast_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST(FastAtan, ExactAtTablePointsAndOutsideTheUnitInterval) {
    EXPECT_DOUBLE_EQ(fastAtan(0.5), std::atan(0.5));
    EXPECT_DOUBLE_EQ(fastAtan(0.0), 0.0);
    EXPECT_DOUBLE_EQ(fastAtan(1.0), std::atan(1.0));
    EXPECT_DOUBLE_EQ(fastAtan(2.0), std::atan(2.0));
    EXPECT_DOUBLE_EQ(fastAtan(-3.0), std::atan(-3.0));
}

TEST(FastAtan, CloseBetweenTablePointsAndOdd) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> values(-0.999, 0.999);
    for (int i = 0; i < 10000; ++i) {
        const double x = values(random);
        EXPECT_NEAR(fastAtan(x), std::atan(x), 1e-6) << x;
    }
    EXPECT_EQ(fastAtan(-0.3), -fastAtan(0.3));
}

TEST(FastSqrt, KnownValues) {
    EXPECT_EQ(fastSqrt(4.0f), 2.0f);
    EXPECT_EQ(fastSqrt(2.0f), 1.4140625f);
    EXPECT_EQ(fastSqrt(3.0f), 1.7265625f);
    EXPECT_EQ(fastSqrt(0.0f), 0.0f);
    EXPECT_EQ(fastSqrt(0.25f), 0.5f);
}

TEST(FastSqrt, RelativeErrorStaysWithinSevenBits) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> values(1e-6f, 1e6f);
    for (int i = 0; i < 10000; ++i) {
        const float x = values(random);
        EXPECT_NEAR(fastSqrt(x) / std::sqrt(x), 1.0f, 0.0125f) << x;
    }
}
