// The shading of bevel strips, their mitred corners, and the kept strips of partial repaints.
#include "toolkit_test_support.h"
#include "view/toolkit/bevel_widget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BevelShading, ChannelValuesForEachColour) {
    struct Case {
        BevelColour colour;
        int value;
        int shaded;
    };
    using namespace bevelColours;
    const Case cases[] = {
        {darkStrong, 255, 76},  {darkStrong, 100, 30}, {darkStrong, 0, 0},
        {darkMedium, 255, 153}, {darkLight, 255, 204}, {darkLight, 100, 80},
        {light, 0, 50},         {light, 255, 255},     {light, 100, 130},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BevelWidget::shade(c.value, c.colour.red, c.colour.alpha), c.shaded)
            << c.colour.alpha << " on " << c.value;
    }
}

// A 20 x 20 bevel of 6 x 6 strips drawn on a frame of grey 100; the grey at a pixel.
int greyAt(const SoftwareFrameBuffer& frame, int x, int y) {
    const Rgb p = colourAt(frame.pixels(), x, y);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    return p[0];
}

std::unique_ptr<SoftwareFrameBuffer> drawnBevel(int style) {
    auto frame = std::make_unique<SoftwareFrameBuffer>(IntSize{20, 20});
    fillColour(frame->pixels(), {100, 100, 100});
    BevelWidget bevel({0, 0}, {20, 20}, 6, 6, style);
    bevel.draw(*frame, {20, 20}, true);
    return frame;
}

// Grey 100 shaded: dark strong 30, dark medium 60, dark light 80, light 130.
struct PixelCase {
    int x;
    int y;
    int grey;
};

TEST(BevelWidget, RaisedStripsMeetInMitres) {
    const auto frame = drawnBevel(BevelWidget::raised);
    const PixelCase cases[] = {
        {10, 0, 30},  {10, 5, 30},   {1, 0, 30},    {0, 0, 80},    {5, 5, 80},   {5, 4, 30},
        {19, 0, 60},  {18, 0, 30},   {14, 5, 60},   {14, 4, 30},   {0, 10, 80},  {5, 10, 80},
        {19, 10, 60}, {14, 10, 60},  {10, 19, 130}, {10, 14, 130}, {0, 19, 80},  {1, 19, 80},
        {2, 19, 130}, {5, 14, 80},   {5, 15, 80},   {5, 16, 130},  {19, 19, 60}, {17, 19, 130},
        {14, 14, 60}, {10, 10, 100}, {6, 6, 100},   {13, 13, 100},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(greyAt(*frame, c.x, c.y), c.grey) << c.x << ", " << c.y;
    }
}

TEST(BevelWidget, SunkenStripsSwapTheShades) {
    const auto frame = drawnBevel(BevelWidget::sunken);
    const PixelCase cases[] = {
        {10, 0, 130}, {0, 0, 60},  {19, 0, 80}, {0, 10, 60},  {19, 10, 80},
        {10, 19, 30}, {0, 19, 60}, {2, 19, 30}, {19, 19, 80}, {10, 10, 100},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(greyAt(*frame, c.x, c.y), c.grey) << c.x << ", " << c.y;
    }
}

TEST(BevelWidget, PartialRepaintsDrawTheKeptStrips) {
    SoftwareFrameBuffer frame({20, 20});
    fillColour(frame.pixels(), {100, 100, 100});
    BevelWidget bevel({0, 0}, {20, 20}, 6, 6, BevelWidget::raised);
    bevel.draw(frame, {20, 20}, true);

    fillColour(frame.pixels(), {200, 200, 200});
    bevel.draw(frame, {20, 20}, false);
    EXPECT_EQ(greyAt(frame, 10, 0), 30);
    EXPECT_EQ(greyAt(frame, 10, 10), 200); // the bevel leaves its inside alone

    fillColour(frame.pixels(), {200, 200, 200});
    bevel.draw(frame, {20, 20}, true);
    EXPECT_EQ(greyAt(frame, 10, 0), (200 * 77) >> 8);
}

TEST(BevelWidget, AFrameTooSmallForItsSideStripsDrawsOnlyWhatFits) {
    SoftwareFrameBuffer frame({20, 20});
    fillColour(frame.pixels(), {100, 100, 100});
    BevelWidget bevel({0, 0}, {0, 0}, 6, 6, BevelWidget::raised);
    bevel.draw(frame, {20, 20}, true); // as built, before the first layout
    bevel.setSize({20, 8});
    bevel.draw(frame, {20, 20}, true);
    EXPECT_EQ(greyAt(frame, 10, 0), 30);
    EXPECT_EQ(greyAt(frame, 10, 19), 100);
}

} // namespace
