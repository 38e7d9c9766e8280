// The position indicator's markers: where they sit, what they look like, when they hide.
#include "toolkit_test_support.h"
#include "view/toolkit/tick_widget.h"

#include <gtest/gtest.h>

namespace {

constexpr IntSize window{240, 140};
constexpr IntPoint at{20, 30};

TEST(TickWidget, MarkerPositionsFollowTheValues) {
    struct Case {
        float horizontal;
        float vertical;
        float ex;
        float ey;
    };
    const Case cases[] = {
        {0, 0, 100, 50},
        {-1, -1, 6.5f, 6.5f},
        {1, 1, 193.5f, 93.5f},
        {0.5f, -0.5f, 146.75f, 28.25f},
    };
    TickWidget tick(at, {200, 100});
    for (const Case& c : cases) {
        tick.setValues(c.horizontal, c.vertical);
        EXPECT_FLOAT_EQ(tick.markerX(), c.ex);
        EXPECT_FLOAT_EQ(tick.markerY(), c.ey);
    }
}

TEST(TickWidget, DrawsWhiteMarkersWithABlackBackEdge) {
    SoftwareFrameBuffer frame(window);
    fillColour(frame.pixels(), {90, 90, 90});
    TickWidget tick(at, {200, 100});
    tick.draw(frame, window, true);
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    const Rgb untouched{90, 90, 90};
    struct Case {
        int x;
        int y;
        Rgb colour;
    };
    const Case cases[] = {
        {100, 5, white},  {100, 12, black}, {100, 14, untouched}, {90, 5, untouched},
        {195, 50, white}, {188, 50, black}, {185, 50, untouched}, {195, 60, untouched},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colourAt(frame.pixels(), at.x + c.x, at.y + c.y), c.colour) << c.x << ", " << c.y;
    }
}

TEST(TickWidget, DrawsNothingForAValueOutsideMinusOneToOne) {
    const std::pair<float, float> values[] = {{1.0001f, 0}, {0, -1.0001f}, {-2, 3}};
    for (const auto& [horizontal, vertical] : values) {
        SoftwareFrameBuffer frame(window);
        fillColour(frame.pixels(), {90, 90, 90});
        const RawImage& before = frame.pixels();
        RawImage copy(before.size());
        std::copy(before.pixels, before.pixels + before.byteCount(), copy.pixels);
        TickWidget tick(at, {200, 100});
        tick.setValues(horizontal, vertical);
        tick.draw(frame, window, true);
        EXPECT_EQ(firstDifference(frame.pixels(), copy), "") << horizontal << ", " << vertical;
    }
}

} // namespace
