// Navigation by tables: each case drives the navigator with presses, movements, releases
// and ticks, and reads what it asked of the window.
#include "base/angles.h"
#include "view/window/navigator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The window as the navigator sees it: it keeps the view and records every other request.
class RecordingHost : public NavigationHost {
public:
    float viewHeading() const override { return heading; }
    float viewPitch() const override { return pitch; }
    void turnView(float h, float p) override {
        heading = h;
        pitch = std::clamp(p, -halfPi, halfPi);
        ++turns;
    }
    void requestRedraw() override { calls.push_back("redraw"); }
    void restyleButton(ControlRole button, ButtonLook look) override {
        looks.push_back({button, look});
    }
    void redrawFrame() override { calls.push_back("frame"); }
    void setPreviewMode(bool on) override { calls.push_back(on ? "preview on" : "preview off"); }
    void startNavigationTimer(NavigationTimer timer) override {
        calls.push_back("start " + std::to_string(int(timer)));
    }
    void stopNavigationTimer(NavigationTimer timer) override {
        calls.push_back("stop " + std::to_string(int(timer)));
    }
    void setPointerCursor(PointerCursor c) override { cursors.push_back(c); }
    void capturePointer(bool capture) override {
        calls.push_back(capture ? "capture" : "release capture");
    }
    void schedulePopup(ControlRole button, IntPoint point, bool right) override {
        popups.push_back({button, point, right});
    }
    void openLogoPage() override { calls.push_back("logo page"); }
    IntSize dragDistance() override {
        ++dragDistanceAsked;
        return {10, 10};
    }
    int pixelScale() const override { return scale; }

    bool called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    struct Look {
        ControlRole button;
        ButtonLook look;
        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Popup {
        ControlRole button;
        IntPoint point;
        bool right;
    };

    float heading = 0.0f;
    float pitch = 0.0f;
    int turns = 0;
    int dragDistanceAsked = 0;
    int scale = 1;
    std::vector<std::string> calls;
    std::vector<Look> looks;
    std::vector<PointerCursor> cursors;
    std::vector<Popup> popups;
};

// The control bar of a 500 × 400 client area, as laid out for it.
const ControlHit view{ControlRole::View, {47, 69}, {394, 269}};
const ControlHit leftArrow{ControlRole::LeftArrow, {182, 7}, {40, 55}};
const ControlHit rightArrow{ControlRole::RightArrow, {266, 17}, {40, 45}};
const ControlHit upArrow{ControlRole::UpArrow, {448, 225}, {45, 42}};
const ControlHit downArrow{ControlRole::DownArrow, {448, 139}, {45, 42}};
const ControlHit compass{ControlRole::Compass, {222, 17}, {44, 45}};
const ControlHit horizon{ControlRole::Horizon, {448, 181}, {45, 44}};
const ControlHit logo{ControlRole::Logo, {287, 348}, {153, 47}};
const ControlHit fileButton{ControlRole::FileButton, {47, 348}, {64, 40}};
const ControlHit nothing{};

IntPoint centreOf(const ControlHit& hit) {
    return {hit.position.x + hit.size.width / 2, hit.position.y + hit.size.height / 2};
}

IntPoint offset(IntPoint p, int dx, int dy) {
    return {p.x + dx, p.y + dy};
}

constexpr float degrees = degreesToRadians;

struct NavigatorTest : ::testing::Test {
    RecordingHost host;
    Navigator navigator{host};
};

} // namespace

TEST_F(NavigatorTest, AQuickArrowClickTurnsTenDegreesAndNothingMore) {
    const struct {
        ControlHit arrow;
        float heading, pitch;
    } cases[] = {
        {leftArrow, 10, 0},
        {rightArrow, -10, 0},
        {upArrow, 0, 10},
        {downArrow, 0, -10},
    };
    for (const auto& c : cases) {
        RecordingHost h;
        Navigator n(h);
        n.press(centreOf(c.arrow), c.arrow, false, 1000);
        n.release(centreOf(c.arrow), c.arrow);
        EXPECT_FLOAT_EQ(h.heading, c.heading * degrees);
        EXPECT_FLOAT_EQ(h.pitch, c.pitch * degrees);
        EXPECT_EQ(h.turns, 1);
        EXPECT_EQ(h.calls, (std::vector<std::string>{"redraw", "start 3", "stop 3"}));
        // Pressed, then normal on release and highlighted as the button under the pointer.
        EXPECT_EQ(h.looks,
                  (std::vector<RecordingHost::Look>{{c.arrow.role, ButtonLook::Pressed},
                                                    {c.arrow.role, ButtonLook::Normal},
                                                    {c.arrow.role, ButtonLook::Highlighted}}));
    }
}

TEST_F(NavigatorTest, AHeldArrowTurnsContinuouslyInThePreviewUntilReleased) {
    navigator.press(centreOf(leftArrow), leftArrow, false, 1000);
    navigator.arrowHeld();
    EXPECT_TRUE(navigator.previewMode());
    // The press did not reset the tick time, so the first step covers the full 0.1 s.
    navigator.animationTick(1550);
    EXPECT_NEAR(host.heading, 10 * degrees + 0.03f * twoPi, 1e-6f);
    navigator.animationTick(1600);
    EXPECT_NEAR(host.heading, 10 * degrees + 0.045f * twoPi, 1e-6f);
    navigator.release(centreOf(leftArrow), leftArrow);
    EXPECT_FALSE(navigator.previewMode());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"redraw", "start 3", "stop 3", "preview on",
                                                    "frame", "start 1", "redraw", "redraw",
                                                    "preview off", "stop 1", "redraw"}));
}

TEST_F(NavigatorTest, HeldUpArrowStopsAtExactlyNinetyDegrees) {
    host.pitch = 80 * degrees;
    navigator.press(centreOf(upArrow), upArrow, false, 0);
    navigator.arrowHeld();
    for (std::uint32_t t = 50; t <= 2000; t += 50) {
        navigator.animationTick(t);
    }
    EXPECT_EQ(host.pitch, halfPi);
}

TEST_F(NavigatorTest, CompassAndHorizonChooseByQuarterOfTheClick) {
    const struct {
        const char* name;
        ControlHit button;
        int dx, dy;
        float heading, pitch;
    } cases[] = {
        // The view starts at heading 30°, pitch 20°: the compass keeps the pitch, the
        // horizon the heading.
        {"compass right", compass, 10, 2, -90, 20},
        {"compass bottom", compass, 2, -10, 180, 20},
        {"compass top", compass, -2, 10, 0, 20},
        {"compass left", compass, -10, 2, 90, 20},
        {"compass centre is left", compass, 0, 0, 90, 20},
        {"compass lower-right diagonal is bottom", compass, 5, -5, 180, 20},
        {"horizon right", horizon, 10, 2, 30, 0},
        {"horizon bottom: straight down", horizon, 2, -10, 30, -90},
        {"horizon top: straight up", horizon, -2, 10, 30, 90},
        {"horizon left", horizon, -10, 2, 30, 0},
        {"horizon centre is the horizon", horizon, 0, 0, 30, 0},
    };
    for (const auto& c : cases) {
        RecordingHost h;
        h.heading = 30 * degrees;
        h.pitch = 20 * degrees;
        Navigator n(h);
        n.press(offset(centreOf(c.button), c.dx, c.dy), c.button, false, 0);
        EXPECT_FLOAT_EQ(h.heading, c.heading * degrees) << c.name;
        EXPECT_FLOAT_EQ(h.pitch, c.pitch * degrees) << c.name;
        EXPECT_TRUE(h.called("redraw")) << c.name;
    }
}

TEST_F(NavigatorTest, ReleaseOverAnotherButtonTriggersNothing) {
    // Logo pressed, released over the File button: no web page, the logo back to normal as
    // the pointer leaves it and again on release, the File button hovers.
    navigator.press(centreOf(logo), logo, false, 0);
    navigator.move(centreOf(fileButton), fileButton);
    navigator.release(centreOf(fileButton), fileButton);
    EXPECT_FALSE(host.called("logo page"));
    EXPECT_EQ(host.looks, (std::vector<RecordingHost::Look>{
                              {ControlRole::Logo, ButtonLook::Pressed},
                              {ControlRole::Logo, ButtonLook::Normal},
                              {ControlRole::Logo, ButtonLook::Normal},
                              {ControlRole::FileButton, ButtonLook::Highlighted}}));
    EXPECT_EQ(navigator.hoverButton(), ControlRole::FileButton);

    // The logo acts on release over it, not on the press.
    RecordingHost h;
    Navigator n(h);
    n.press(centreOf(logo), logo, false, 0);
    EXPECT_FALSE(h.called("logo page"));
    n.release(centreOf(logo), logo);
    EXPECT_TRUE(h.called("logo page"));

    // An arrow released elsewhere stepped once on its press, and only that.
    RecordingHost a;
    Navigator na(a);
    na.press(centreOf(downArrow), downArrow, false, 0);
    na.release(centreOf(compass), compass);
    EXPECT_FLOAT_EQ(a.pitch, -10 * degrees);
    EXPECT_FLOAT_EQ(a.heading, 0.0f);
}

TEST_F(NavigatorTest, PressedButtonShowsPressedOnlyWhileThePointerIsOverIt) {
    navigator.press(centreOf(fileButton), fileButton, true, 0);
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].button, ControlRole::FileButton);
    EXPECT_EQ(host.popups[0].point, centreOf(fileButton));
    EXPECT_TRUE(host.popups[0].right);
    navigator.move(centreOf(view), view);
    navigator.move(offset(centreOf(view), 1, 0), view);
    navigator.move(centreOf(fileButton), fileButton);
    EXPECT_EQ(host.looks,
              (std::vector<RecordingHost::Look>{{ControlRole::FileButton, ButtonLook::Pressed},
                                                {ControlRole::FileButton, ButtonLook::Normal},
                                                {ControlRole::FileButton, ButtonLook::Pressed}}));
    // No hover changes and no cursor changes while a button is held.
    EXPECT_TRUE(host.cursors.empty());
}

TEST_F(NavigatorTest, HoverHighlightsButtonsAndSetsTheCursorOnlyWhenItChanges) {
    navigator.move(centreOf(view), view);
    navigator.move(offset(centreOf(view), 3, 3), view);
    navigator.move(centreOf(compass), compass);
    navigator.move(centreOf(horizon), horizon);
    navigator.move({1, 1}, nothing);
    EXPECT_EQ(host.cursors,
              (std::vector<PointerCursor>{PointerCursor::SizeAll, PointerCursor::Arrow}));
    EXPECT_EQ(host.looks,
              (std::vector<RecordingHost::Look>{{ControlRole::Compass, ButtonLook::Highlighted},
                                                {ControlRole::Compass, ButtonLook::Normal},
                                                {ControlRole::Horizon, ButtonLook::Highlighted},
                                                {ControlRole::Horizon, ButtonLook::Normal}}));
    EXPECT_EQ(navigator.hoverButton(), ControlRole::None);
}

TEST_F(NavigatorTest, DragTurnsLikeAJoystickAndEndsWithAFullRedraw) {
    const IntPoint start = centreOf(view);
    navigator.press(start, view, false, 5000);
    EXPECT_TRUE(navigator.dragging());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"capture", "start 1", "preview on"}));
    EXPECT_EQ(host.cursors, (std::vector<PointerCursor>{PointerCursor::Crosshair}));
    // 310 pixels right of the press point is 300 beyond the drag distance: a full turn a
    // second to the right; 110 below is 100 beyond: 0.125 turns a second down.
    navigator.move(offset(start, 310, -110), view);
    EXPECT_EQ(navigator.rates(), (TurnRates{-1.0f, -0.125f}));
    navigator.animationTick(5050);
    EXPECT_NEAR(host.heading, -0.05f * twoPi, 1e-6f);
    EXPECT_NEAR(host.pitch, -0.00625f * twoPi, 1e-6f);
    navigator.move(offset(start, 310, -110), view);
    EXPECT_EQ(host.dragDistanceAsked, 1);
    host.calls.clear();
    navigator.release(offset(start, 310, -110), nothing);
    EXPECT_FALSE(navigator.dragging());
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"release capture", "stop 1", "preview off", "redraw"}));
    EXPECT_EQ(host.cursors.back(), PointerCursor::Arrow);
}

// On a screen of 2 or 3 pixels per unit a drag is measured in units: the same movement of
// the hand, that many times the pixels, turns as fast.
TEST_F(NavigatorTest, ADragTurnsByItsLengthInUnits) {
    for (const int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        host.scale = scale;
        const IntPoint start{centreOf(view).x * scale, centreOf(view).y * scale};
        navigator.press(start, view, false, 0);
        navigator.move(offset(start, 310 * scale, -110 * scale), view);
        EXPECT_EQ(navigator.rates(), (TurnRates{-1.0f, -0.125f}));
        // Within the drag distance in units, though beyond it in pixels: no turn.
        navigator.move(offset(start, 10 * scale, -10 * scale), view);
        EXPECT_EQ(navigator.rates(), (TurnRates{}));
        navigator.release(start, view);
    }
}

TEST_F(NavigatorTest, DragWithinTheDragDistanceNeverTurnsButStillPreviewsAndRedraws) {
    const IntPoint start = centreOf(view);
    navigator.press(start, view, false, 0);
    navigator.move(offset(start, 10, -10), view);
    navigator.animationTick(50);
    navigator.animationTick(100);
    navigator.release(offset(start, 10, -10), view);
    EXPECT_EQ(host.turns, 0);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"capture", "start 1", "preview on", "release capture",
                                        "stop 1", "preview off", "redraw"}));
}

TEST_F(NavigatorTest, KeysStepTheViewAndHomeLooksForward) {
    const struct {
        NavigationKey key;
        float heading, pitch;
    } steps[] = {
        {NavigationKey::Left, 10, 0}, {NavigationKey::Right, 0, 0},  {NavigationKey::Right, -10, 0},
        {NavigationKey::Up, -10, 10}, {NavigationKey::Down, -10, 0}, {NavigationKey::Home, 0, 0},
    };
    for (const auto& s : steps) {
        navigator.key(s.key);
        EXPECT_NEAR(host.heading, s.heading * degrees, 1e-6f);
        EXPECT_NEAR(host.pitch, s.pitch * degrees, 1e-6f);
        EXPECT_EQ(host.calls.back(), "redraw");
    }
}
