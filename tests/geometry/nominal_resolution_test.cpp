#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "platform/runtime_debugging.h"
#include "tests/support/captured_messages.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NominalResolution, CanvasSizeAndFieldOfView) {
    const PaintedSixImage faces512({512, 512}, {512, 512});
    const FieldOfView fov = calculateNominalFOV(faces512, {512, 512});
    EXPECT_FLOAT_EQ(fov.horizontal, halfPi);
    EXPECT_FLOAT_EQ(fov.vertical, halfPi);
    // The tangent of the single-precision 45° lies just above 1: no drop to 511.
    EXPECT_EQ(calculateNominalSize(faces512, {90 * degreesToRadians, 90 * degreesToRadians}),
              (IntSize{512, 512}));
    const PaintedSixImage faces256({256, 256}, {256, 256});
    EXPECT_EQ(calculateNominalSize(faces256, defaultFieldOfView), (IntSize{256, 196}));
    // Width and height follow the face's own width and height.
    const PaintedSixImage wide({1000, 500}, {1000, 500});
    const FieldOfView wideFov = calculateNominalFOV(wide, {1000, 500});
    EXPECT_FLOAT_EQ(wideFov.horizontal, halfPi);
    EXPECT_FLOAT_EQ(wideFov.vertical, halfPi);
}

TEST(NominalResolution, ZeroSizesAndAnglesGiveZeroAndAWarningWhileDebugging) {
    const PaintedSixImage document({256, 256}, {256, 256});
    const PaintedSixImage withoutFaces;
    for (bool debugging : {false, true}) {
        setRuntimeDebugging(debugging);
        CapturedMessages messages;
        EXPECT_EQ(calculateNominalFOV(document, {0, 300}), FieldOfView{});
        EXPECT_EQ(calculateNominalFOV(document, {300, -2}), FieldOfView{});
        EXPECT_EQ(calculateNominalFOV(withoutFaces, {300, 300}), FieldOfView{});
        EXPECT_EQ(calculateNominalSize(document, {0.0f, 1.0f}), IntSize{});
        EXPECT_EQ(calculateNominalSize(withoutFaces, defaultFieldOfView), IntSize{});
        if (!debugging) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 5u);
        EXPECT_EQ(messages.shown[0].text, "Warning: bg->calculateNominalFOV returning zero FOV");
        EXPECT_EQ(messages.shown[0].caption, moduleCaption());
        EXPECT_EQ(messages.shown[4].text, "Warning: bg->calculateNominalSize returning zero");
    }
    setRuntimeDebugging(false);
}
