#include "image/exposure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const Exposure exposures[] = {{0.0f, ToneCurve::clip},    {-3.0f, ToneCurve::clip},
                              {2.5f, ToneCurve::clip},    {0.0f, ToneCurve::filmic},
                              {-6.0f, ToneCurve::filmic}, {4.0f, ToneCurve::filmic}};

TEST(ExposureTest, EveryShownByteComesBackAsItselfThroughItsLinearValue) {
    for (const Exposure& exposure : exposures) {
        const ShownToLinear linear(exposure);
        for (int b = 0; b < 256; ++b) {
            EXPECT_EQ(shownByte(linear[std::uint8_t(b)], exposure), b)
                << "stops " << exposure.stops << " " << toneCurveName(exposure.curve);
            if (b > 0) {
                EXPECT_GT(linear[std::uint8_t(b)], linear[std::uint8_t(b - 1)]);
            }
        }
    }
}

TEST(ExposureTest, StandardTransferAtZeroStopsAndEachStopDoublesTheLight) {
    const Exposure plain;
    // sRGB's own values: 18 % grey is byte 118, 0.0031308 the end of the linear toe (10).
    EXPECT_EQ(shownByte(0.18f, plain), 118);
    EXPECT_EQ(shownByte(0.0031308f, plain), 10);
    EXPECT_EQ(shownByte(1.0f, plain), 255);
    EXPECT_EQ(shownByte(0.09f, {1.0f, ToneCurve::clip}), 118);
    EXPECT_EQ(shownByte(0.72f, {-2.0f, ToneCurve::clip}), 118);
}

TEST(ExposureTest, ClipCutsHighlightsWhereFilmicRollsThemOff) {
    EXPECT_EQ(shownByte(2.0f, {}), 255);
    EXPECT_EQ(shownByte(40.0f, {}), 255);
    const Exposure filmic{0.0f, ToneCurve::filmic};
    EXPECT_LT(shownByte(1.0f, filmic), shownByte(2.0f, filmic));
    EXPECT_LT(shownByte(2.0f, filmic), 255);
    EXPECT_EQ(shownByte(1000.0f, filmic), 255);
}

TEST(ExposureTest, NanInfinityAndNegativeLightShowAsBlackOrWhite) {
    for (const Exposure& exposure : exposures) {
        EXPECT_EQ(shownByte(std::numeric_limits<float>::quiet_NaN(), exposure), 0);
        EXPECT_EQ(shownByte(-5.0f, exposure), 0);
        EXPECT_EQ(shownByte(std::numeric_limits<float>::infinity(), exposure), 255);
    }
}

TEST(ExposureTest, ShownPixelsAreBlueGreenRedAtTheirStep) {
    const float rgb[] = {1.0f, 0.18f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::uint8_t bgr[8] = {};
    showPixels(rgb, 2, {}, bgr, 4);
    const std::uint8_t expected[8] = {0, 118, 255, 0, 255, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(bgr[i], expected[i]) << i;
    }
}

TEST(ExposureTest, CurvesHaveNamesThatComeBack) {
    for (ToneCurve curve : {ToneCurve::clip, ToneCurve::filmic}) {
        EXPECT_EQ(toneCurveNamed(toneCurveName(curve)), curve);
    }
    EXPECT_FALSE(toneCurveNamed("Filmic"));
    EXPECT_FALSE(toneCurveNamed(""));
}

} // namespace
