#include "base/angles.h"
#include "editor/engine/window_title.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(WindowTitle, HeadingIsShownAsACompassAngle) {
    const struct {
        float degrees;
        int shown;
    } cases[] = {
        {0.0f, 0},   {-1.0f, 1},   {90.0f, 270},  {-90.0f, 90},   {180.0f, 180}, {-180.0f, 180},
        {360.0f, 0}, {-360.0f, 0}, {450.0f, 270}, {-719.0f, 359}, {0.4f, 0},     {-0.4f, 0},
        {0.6f, 359}, {-0.6f, 1},   {1.0e6f, 80},  {-359.6f, 0},   {359.6f, 0},   {-359.4f, 359},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownHeadingDegrees(c.degrees * degreesToRadians), c.shown) << c.degrees;
    }
}

TEST(WindowTitle, PitchIsShownToTheNearestDegree) {
    const struct {
        float degrees;
        int shown;
    } cases[] = {
        {0.0f, 0}, {45.0f, 45}, {90.0f, 90}, {-90.0f, -90},
        {0.4f, 0}, {0.6f, 1},   {-0.4f, 0},  {-0.6f, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownPitchDegrees(c.degrees * degreesToRadians), c.shown) << c.degrees;
    }
}

TEST(WindowTitle, NamesThePanoramaTheViewAndTheProgram) {
    const struct {
        std::optional<std::string> title;
        bool modified;
        float heading, pitch;
        const char* expected;
    } cases[] = {
        {"sky", false, 0.0f, 0.0f, "sky [h=0\u00B0 v=0\u00B0] - Halvoren"},
        {"sky", true, 90.0f, 45.0f, "sky *  [h=270\u00B0 v=45\u00B0] - Halvoren"},
        {std::nullopt, false, -90.0f, -90.0f, "Untitled [h=90\u00B0 v=-90\u00B0] - Halvoren"},
        {std::nullopt, true, 180.0f, 0.0f, "Untitled *  [h=180\u00B0 v=0\u00B0] - Halvoren"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowTitle(c.title, c.modified, c.heading * degreesToRadians,
                              c.pitch * degreesToRadians),
                  c.expected);
    }
    // The degree sign is U+00B0 in UTF-8.
    EXPECT_NE(windowTitle("a", false, 0, 0).find("\xC2\xB0"), std::string::npos);
}
