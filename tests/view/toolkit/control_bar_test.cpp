// The control bar built from the shipped pictures: its metrics, the places of its widgets,
// hit tests through its bevels, and the window sizes around a view.
#include "halvoren_editor_resources.h"
#include "platform/module_resources.h"
#include "view/toolkit/control_bar.h"
#include "view/toolkit/window_sizing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr IntSize fullScreen{1920, 1050};

// A window whose frame and menu bar add a fixed size, and which records its resizes.
class FakeWindow : public SizedWindow {
public:
    IntSize outer{800, 600};
    IntSize decoration{0, 0};
    std::vector<IntSize> resizes;

    IntSize outerSize() const override { return outer; }
    IntSize decorationSize() const override { return decoration; }
    void resizeOuter(IntSize size) override {
        resizes.push_back(size);
        outer = size;
    }
};

class ControlBarTest : public testing::Test {
protected:
    void SetUp() override { previous_ = setModuleResources(&editorResources()); }
    void TearDown() override { setModuleResources(previous_); }

    ControlBar bar{[] { return fullScreen; }};

private:
    const ResourceBundle* previous_ = nullptr;
};

TEST_F(ControlBarTest, MetricsComeFromThePictures) {
    EXPECT_FALSE(bar.isBuilt());
    const ControlBarMetrics& m = bar.metrics(); // builds the bar
    EXPECT_TRUE(bar.isBuilt());
    EXPECT_EQ(m.buttonRowHeight, 40);
    EXPECT_EQ(m.arrowRowHeight, 69);
    EXPECT_EQ(m.arrowColumnWidth, 59);
    EXPECT_EQ(m.minimumClient, (IntSize{439, 141}));
    EXPECT_EQ(m.minimumView(), (IntSize{333, 10}));
    EXPECT_EQ(m.maximumClient, fullScreen);
    EXPECT_EQ(bar.viewSizeForClient({500, 400}), (IntSize{394, 269}));
    EXPECT_EQ(bar.background().size(), (IntSize{320, 240}));
}

TEST_F(ControlBarTest, PicturesHaveTheirShippedSizes) {
    struct Case {
        PushButton& button;
        IntSize size;
    };
    const Case cases[] = {
        {bar.fileButton(), {64, 40}}, {bar.paintButton(), {64, 40}}, {bar.helpButton(), {52, 40}},
        {bar.logo(), {153, 47}},      {bar.leftArrow(), {40, 55}},   {bar.rightArrow(), {40, 45}},
        {bar.compass(), {44, 45}},    {bar.upArrow(), {45, 42}},     {bar.horizon(), {45, 44}},
        {bar.downArrow(), {45, 42}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button.size(), c.size);
        EXPECT_NE(c.button.picture().pixels, nullptr);
    }
    EXPECT_TRUE(bar.logo().invertHighlight());
    EXPECT_FALSE(bar.fileButton().invertHighlight());
}

TEST_F(ControlBarTest, WidgetsInListOrder) {
    const std::vector<Widget*> expected = {
        &bar.outerFrame(), &bar.fileButton(),       &bar.paintButton(), &bar.helpButton(),
        &bar.leftArrow(),  &bar.rightArrow(),       &bar.compass(),     &bar.upArrow(),
        &bar.horizon(),    &bar.downArrow(),        &bar.logo(),        &bar.viewFrame(),
        &bar.view(),       &bar.positionIndicator()};
    const auto& list = bar.widgets().widgets();
    EXPECT_EQ(std::vector<Widget*>(list.begin(), list.end()), expected);
}

TEST_F(ControlBarTest, LayoutOfA500By400ClientArea) {
    constexpr IntSize client{500, 400};
    bar.layoutControlBar(client);
    struct Case {
        const char* name;
        Widget& widget;
        IntPoint position;
    };
    const Case cases[] = {
        {"outer frame", bar.outerFrame(), {0, 0}},
        {"File", bar.fileButton(), {47, 348}},
        {"Paint", bar.paintButton(), {111, 348}},
        {"Help", bar.helpButton(), {175, 348}},
        {"logo", bar.logo(), {287, 348}},
        {"left arrow", bar.leftArrow(), {182, 7}},
        {"compass", bar.compass(), {222, 17}},
        {"right arrow", bar.rightArrow(), {266, 17}},
        {"down arrow", bar.downArrow(), {448, 139}},
        {"horizon", bar.horizon(), {448, 181}},
        {"up arrow", bar.upArrow(), {448, 225}},
        {"view frame", bar.viewFrame(), {41, 63}},
        {"view", bar.view(), {47, 69}},
        {"indicator", bar.positionIndicator(), {47, 69}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.widget.resolvePosition(client), c.position) << c.name;
    }
    EXPECT_EQ(bar.outerFrame().size(), client);
    EXPECT_EQ(bar.viewFrame().size(), (IntSize{406, 281}));
    EXPECT_EQ(bar.view().size(), (IntSize{394, 269}));
    EXPECT_EQ(bar.positionIndicator().size(), (IntSize{394, 269}));
}

TEST_F(ControlBarTest, HitTestsPassThroughTheBevels) {
    constexpr IntSize client{500, 400};
    bar.layoutControlBar(client);
    struct Case {
        IntPoint point;
        Widget* widget;
    };
    const Case cases[] = {
        {{2, 2}, nullptr},                // the outer frame only
        {{43, 100}, nullptr},             // the view frame only
        {{47, 348}, &bar.fileButton()},   // its lower-left pixel
        {{110, 387}, &bar.fileButton()},  // its upper-right pixel
        {{111, 348}, &bar.paintButton()}, // where File ends, Paint begins
        {{100, 100}, &bar.view()},        // the view before the indicator over it
        {{243, 40}, &bar.compass()},
        {{470, 200}, &bar.horizon()},
        {{300, 360}, &bar.logo()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bar.widgets().hitTest(client, c.point), c.widget)
            << c.point.x << ", " << c.point.y;
    }
}

TEST_F(ControlBarTest, FittedViewSizes) {
    struct Case {
        IntSize wanted;
        bool fit;
        IntSize view;
    };
    // The largest view is 1814 x 919 (the full screen less the bar), the smallest 333 x 10.
    const Case cases[] = {
        {{111, 111}, true, {333, 333}},    // the width factor 3 wins, the aspect is kept
        {{100, 100}, true, {332, 332}},    // a single-precision 3.33, truncated
        {{400, 300}, true, {400, 300}},    // within the limits: unchanged
        {{200, 5}, true, {400, 10}},       // both factors above 1: the larger
        {{3000, 2000}, true, {1378, 919}}, // both below 1: the smaller
        {{5000, 1}, true, {1814, 10}},     // wider than 1814 / 10: per axis
        {{1, 5000}, true, {333, 918}},     // narrower than 333 / 919: per axis
        {{3000, 2000}, false, {1813, 919}}, {{128, 128}, false, {333, 128}},
        {{0, 300}, true, {333, 300}}, // a side of nothing takes the smallest size
        {{400, -5}, false, {400, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittedViewSize(bar.metrics(), c.wanted, c.fit), c.view)
            << c.wanted.width << " x " << c.wanted.height << (c.fit ? " fit" : "");
    }
}

TEST_F(ControlBarTest, WindowSizesAddTheBarAndTheDecoration) {
    FakeWindow window;
    EXPECT_EQ(bar.windowSizeForView(window, {400, 300}, true), (IntSize{506, 431}));
    EXPECT_EQ(bar.minimumTrackingSize(window), (IntSize{439, 259}));
    window.decoration = {10, 49}; // a frame and a menu bar
    EXPECT_EQ(bar.windowSizeForView(window, {400, 300}, true), (IntSize{516, 480}));
    EXPECT_EQ(bar.minimumTrackingSize(window), (IntSize{449, 308}));
}

// The whole window, frame and menu bar included, fits in the screen's area: the largest
// client area is that area less the decoration (1910 x 1001 here, a view of 1804 x 870).
TEST_F(ControlBarTest, TheLargestWindowFitsOnTheScreenWithItsDecoration) {
    FakeWindow window;
    window.decoration = {10, 49};
    const struct {
        IntSize wanted;
        bool fit;
        IntSize outer;
    } cases[] = {
        {{3000, 2000}, true, {1421, 1050}},  // the height factor 870 / 2000 wins
        {{2048, 1571}, true, {1250, 1050}},  // a 2048-pixel face's nominal view
        {{3000, 2000}, false, {1919, 1050}}, // 3000 x (1804 / 3000) truncated
        {{1804, 870}, true, {1920, 1050}},   // the largest view exactly
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bar.windowSizeForView(window, c.wanted, c.fit), c.outer)
            << c.wanted.width << " x " << c.wanted.height << (c.fit ? " fit" : "");
    }
    // A decoration larger than the screen leaves the smallest client area.
    window.decoration = {4000, 4000};
    EXPECT_EQ(bar.windowSizeForView(window, {333, 10}, false), (IntSize{4439, 4141}));
    EXPECT_EQ(bar.windowSizeForView(window, {3000, 2000}, false).width, 4439);
}

TEST_F(ControlBarTest, ApplyWindowSizeResizesOnlyWhenASideDiffers) {
    FakeWindow window;
    bar.applyWindowSize(window, {800, 600});
    EXPECT_TRUE(window.resizes.empty());
    bar.applyWindowSize(window, {800, 601});
    bar.applyWindowSize(window, {799, 601});
    EXPECT_EQ(window.resizes, (std::vector<IntSize>{{800, 601}, {799, 601}}));
}

// Whether some block of scale x scale pixels of the picture is not of one colour: it was
// drawn at the scale, not enlarged.
template <typename Picture>
bool drawnAtScale(const Picture& picture, int pixelBytes, int scale) {
    for (int y = 0; y + scale <= picture.height; y += scale) {
        for (int x = 0; x + scale <= picture.width; x += scale) {
            for (int k = 1; k < scale * scale; ++k) {
                if (std::memcmp(picture.pixel(x, y), picture.pixel(x + k % scale, y + k / scale),
                                std::size_t(pixelBytes)) != 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

// On a screen of 2 or 3 pixels per unit the bar is the bar at 1 with every size and place
// that many times as large (a view of even sides keeps the halving exact), built from the
// pictures drawn at that scale rather than the small ones enlarged; back at 1 it is the
// bar at 1 again.
TEST_F(ControlBarTest, AtAScaleEverySizeAndPlaceIsThatManyTimesAsLarge) {
    constexpr IntSize client{500, 401};
    bar.layoutControlBar(client);
    struct Place {
        Widget* widget;
        IntPoint position;
        IntSize size;
    };
    std::vector<Place> atOne;
    for (Widget* widget : bar.widgets().widgets()) {
        atOne.push_back({widget, widget->resolvePosition(client), widget->size()});
    }
    const ControlBarMetrics one = bar.metrics();
    for (const int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        bar.setScale(scale);
        EXPECT_EQ(bar.scale(), scale);
        const IntSize scaledClient{client.width * scale, client.height * scale};
        bar.layoutControlBar(scaledClient);
        const ControlBarMetrics& m = bar.metrics();
        EXPECT_EQ(m.scale, scale);
        EXPECT_EQ(m.buttonRowHeight, one.buttonRowHeight * scale);
        EXPECT_EQ(m.arrowRowHeight, one.arrowRowHeight * scale);
        EXPECT_EQ(m.arrowColumnWidth, one.arrowColumnWidth * scale);
        EXPECT_EQ(m.minimumClient,
                  (IntSize{one.minimumClient.width * scale, one.minimumClient.height * scale}));
        EXPECT_EQ(m.clientSizeForView(m.viewSizeForClient(scaledClient)), scaledClient);
        const std::vector<Widget*> widgets(bar.widgets().widgets().begin(),
                                           bar.widgets().widgets().end());
        ASSERT_EQ(widgets.size(), atOne.size());
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(widgets[i]->resolvePosition(scaledClient),
                      (IntPoint{atOne[i].position.x * scale, atOne[i].position.y * scale}));
            EXPECT_EQ(widgets[i]->size(),
                      (IntSize{atOne[i].size.width * scale, atOne[i].size.height * scale}));
        }
        // Drawn at the scale, the button and the window's background: some block of scale x
        // scale pixels is not of one colour.
        EXPECT_TRUE(drawnAtScale(bar.fileButton().picture(), 4, scale));
        const RawImage& background = bar.background();
        EXPECT_EQ(background.size(), (IntSize{320 * scale, 240 * scale}));
        EXPECT_TRUE(drawnAtScale(background, 3, scale));
    }
    bar.setScale(1);
    bar.layoutControlBar(client);
    EXPECT_EQ(bar.metrics().minimumClient, one.minimumClient);
    EXPECT_EQ(bar.fileButton().size(), (IntSize{64, 40}));
}
