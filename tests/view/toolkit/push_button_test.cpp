// The three looks of a button blended over what lies under it, and the kept background
// that partial repaints compose from.
#include "toolkit_test_support.h"
#include "view/toolkit/push_button.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

constexpr IntSize window{8, 8};
constexpr IntPoint at{2, 3};

// A 3 x 3 button of one grey and one alpha over a frame of another grey, drawn in a look;
// the result at the button's pixel (x, y), one channel.
int drawnGrey(int picture, int background, int alpha, int look, bool invert, int x, int y) {
    SoftwareFrameBuffer frame(window);
    fillColour(frame.pixels(),
               {std::uint8_t(background), std::uint8_t(background), std::uint8_t(background)});
    PushButton button(at, makePicture({3, 3}, [&](int, int) {
                          const auto p = std::uint8_t(picture);
                          return std::array<std::uint8_t, 4>{p, p, p, std::uint8_t(alpha)};
                      }));
    button.setInvertHighlight(invert);
    button.setLook(look);
    button.draw(frame, window, true);
    const Rgb result = colourAt(frame.pixels(), at.x + x, at.y + y);
    EXPECT_EQ(result[0], result[1]);
    EXPECT_EQ(result[1], result[2]);
    return result[0];
}

TEST(PushButtonBlending, WeightsOfEachLook) {
    struct Case {
        int alpha;
        int normal;
        int highlighted;
        int inverted;
        int pressed;
    };
    // Picture 200 over background 40. Weights: a, or a + 1 above 128; pressed
    // min(2a - 224, 255) from 128 on.
    const Case cases[] = {
        {0, 40, 40, 40, 40},     {127, 119, 119, 47, 40},  {128, 120, 120, 47, 60},
        {129, 121, 121, 47, 61}, {240, 190, 190, 54, 199}, {255, 200, 232, 232, 232},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        EXPECT_EQ(drawnGrey(200, 40, c.alpha, PushButton::normal, false, 1, 1), c.normal);
        EXPECT_EQ(drawnGrey(200, 40, c.alpha, PushButton::highlighted, false, 1, 1), c.highlighted);
        EXPECT_EQ(drawnGrey(200, 40, c.alpha, PushButton::highlighted, true, 1, 1), c.inverted);
        // The invert flag changes nothing but the highlighted look.
        EXPECT_EQ(drawnGrey(200, 40, c.alpha, PushButton::normal, true, 1, 1), c.normal);
        // Pressed: the picture's pixel (0, 2) lands on (2, 0).
        EXPECT_EQ(drawnGrey(200, 40, c.alpha, PushButton::pressed, false, 2, 0), c.pressed);
    }
}

TEST(PushButtonBlending, BrighteningStopsAt255) {
    EXPECT_EQ(drawnGrey(250, 0, 255, PushButton::highlighted, false, 0, 0), 255);
    EXPECT_EQ(drawnGrey(250, 0, 255, PushButton::pressed, false, 2, 0), 255);
}

TEST(PushButtonBlending, PressedLookMovesThePictureRightAndDown) {
    // The two left columns and the two top rows show the background only.
    for (const IntPoint p : {IntPoint{0, 0}, IntPoint{1, 0}, IntPoint{2, 1}, IntPoint{2, 2}}) {
        EXPECT_EQ(drawnGrey(200, 40, 255, PushButton::pressed, false, p.x, p.y), 40)
            << p.x << ", " << p.y;
    }
}

// On a screen of 2 pixels per unit the pressed picture moves 4 pixels: the 4 left columns
// and top rows show the background, the rest the picture.
TEST(PushButtonBlending, APressShiftMovesThePictureThatFar) {
    constexpr IntSize room{12, 12};
    SoftwareFrameBuffer frame(room);
    fillColour(frame.pixels(), {40, 40, 40});
    PushButton button(at, makePicture({6, 6}, [](int, int) {
                          return std::array<std::uint8_t, 4>{200, 200, 200, 255};
                      }));
    button.setPressShift(4);
    button.setLook(PushButton::pressed);
    button.draw(frame, room, true);
    // Rows count up from the bottom: the picture's rows 4 and 5 land on 0 and 1.
    for (const auto& [x, y, picture] : {std::tuple{4, 0, true}, std::tuple{5, 1, true},
                                        std::tuple{3, 0, false}, std::tuple{4, 2, false}}) {
        EXPECT_EQ(colourAt(frame.pixels(), at.x + x, at.y + y)[0], picture ? 232 : 40)
            << x << ", " << y;
    }
}

TEST(PushButtonBlending, KeepsTheColourChannelsApart) {
    // Picture blue 200, green 100, red 0 at alpha 129 (weight 130) over red 200, green 100,
    // blue 0.
    SoftwareFrameBuffer frame(window);
    fillColour(frame.pixels(), {200, 100, 0});
    PushButton button(at, makePicture({1, 1}, [](int, int) {
                          return std::array<std::uint8_t, 4>{200, 100, 0, 129};
                      }));
    button.draw(frame, window, true);
    EXPECT_EQ(colourAt(frame.pixels(), at.x, at.y), (Rgb{98, 100, 101}));
}

TEST(PushButton, PartialRepaintsComposeFromTheKeptBackground) {
    SoftwareFrameBuffer frame(window);
    fillColour(frame.pixels(), {40, 40, 40});
    PushButton button(at, makePicture({3, 3}, [](int, int) {
                          return std::array<std::uint8_t, 4>{200, 200, 200, 128};
                      }));
    button.draw(frame, window, true);
    EXPECT_EQ(colourAt(frame.pixels(), at.x, at.y)[0], 120);

    // Whatever lies under the button now, an unforced draw of another look blends with what
    // lay there at the forced one.
    fillColour(frame.pixels(), {90, 90, 90});
    button.setLook(PushButton::highlighted);
    button.draw(frame, window, false);
    EXPECT_EQ(colourAt(frame.pixels(), at.x, at.y)[0], 120);

    fillColour(frame.pixels(), {90, 90, 90});
    button.draw(frame, window, true);
    EXPECT_EQ(colourAt(frame.pixels(), at.x, at.y)[0], (200 * 128 + 90 * 128) >> 8);
}

TEST(PushButton, AMissingPictureGivesAnEmptyButtonThatDrawsNothing) {
    PushButton button({0, 0}, "TARGA32", "NO_SUCH_PICTURE");
    EXPECT_EQ(button.size(), (IntSize{0, 0}));
    SoftwareFrameBuffer frame(window);
    fillColour(frame.pixels(), {7, 7, 7});
    button.draw(frame, window, true);
    EXPECT_EQ(colourAt(frame.pixels(), 0, 0), (Rgb{7, 7, 7}));
    EXPECT_FALSE(button.hitTest(window, {0, 0}));
}

} // namespace
