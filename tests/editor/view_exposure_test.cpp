// The exposure a float panorama is shown through: the View menu's commands, the settings that
// keep it, the title that says it, and the 8-bit panorama that has none.
#include "documents/read_from_file.h"
#include "editor/engine/view_exposure.h"
#include "editor/engine/window_title.h"
#include "platform/settings_store.h"
#include "tests/editor/engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ExposureCommands = EngineTest;

constexpr const char* degrees = "\u00B0";

// The started engine's panorama given float faces, as a float file would open.
void makeFloat(EditorEngine& engine) {
    // The fatal checks here leave only this helper, not the test that called it: after a failure
    // the test runs on with a panorama that may still be 8-bit.
    const PaintedSixImage floatFaces({64, 64}, {64, 64}, PixelFormat::rgbFloat32);
    ASSERT_TRUE(engine.document()->replaceFaces(floatFaces.faces()));
    ASSERT_TRUE(engine.document()->highDynamicRange());
}

} // namespace

TEST(ViewExposure, StepsGoToTheNextHalfStopWithinTheRange) {
    // A start between two steps goes to the neighbouring multiple of 0.5, not half a stop onwards:
    // 0.7 gives 1.0 and 0.5, where adding and subtracting would give 1.2 and 0.2. At an end of the
    // range the step still gives a value, equal to the one it came from.
    const struct {
        float from;
        EditorCommand command;
        float to;
    } cases[] = {
        {0.0f, EditorCommand::ExposureBrighter, 0.5f},
        {0.0f, EditorCommand::ExposureDarker, -0.5f},
        {0.7f, EditorCommand::ExposureBrighter, 1.0f},
        {0.7f, EditorCommand::ExposureDarker, 0.5f},
        {-0.7f, EditorCommand::ExposureBrighter, -0.5f},
        {-0.7f, EditorCommand::ExposureDarker, -1.0f},
        // A hair off a step counts as on it.
        {1.4999f, EditorCommand::ExposureBrighter, 2.0f},
        {1.5001f, EditorCommand::ExposureDarker, 1.0f},
        {Exposure::maxStops, EditorCommand::ExposureBrighter, Exposure::maxStops},
        {Exposure::minStops, EditorCommand::ExposureDarker, Exposure::minStops},
        {-3.5f, EditorCommand::ExposureReset, 0.0f},
    };
    for (const auto& c : cases) {
        // The curve passed in is not the default one, so a step that dropped it would show.
        const std::optional<Exposure> changed =
            ViewExposure::changedBy({c.from, ToneCurve::filmic}, c.command);
        ASSERT_TRUE(changed) << c.from;
        // Exact comparison holds for floats here because multiples of a half have no rounding
        // error in binary.
        EXPECT_EQ(changed->stops, c.to) << c.from << " " << int(c.command);
        EXPECT_EQ(changed->curve, ToneCurve::filmic);
    }
    EXPECT_EQ(ViewExposure::changedBy({2.0f}, EditorCommand::ToneCurveFilmic),
              (Exposure{2.0f, ToneCurve::filmic}));
    EXPECT_EQ(ViewExposure::changedBy({2.0f, ToneCurve::filmic}, EditorCommand::ToneCurveClip),
              (Exposure{2.0f, ToneCurve::clip}));
    // A command that has nothing to do with exposure gives no value at all, which differs from a
    // step at the end of the range, where the value is merely unchanged.
    EXPECT_FALSE(ViewExposure::changedBy({}, EditorCommand::ZoomIn));
}

TEST(ViewExposure, TitleNamesTheStopsAndTheFilmicCurve) {
    // The sign follows the rounded number: 0.004 rounds to 0 and loses its plus, and negative zero
    // shows no minus. Trailing zeros are dropped, so 2.0 reads +2 while -0.25 keeps both decimals.
    const struct {
        Exposure exposure;
        const char* shown;
    } cases[] = {
        {{0.0f}, "0 EV"},
        {{-0.0f}, "0 EV"},
        {{1.5f}, "+1.5 EV"},
        {{2.0f}, "+2 EV"},
        {{-0.5f}, "-0.5 EV"},
        {{-0.25f}, "-0.25 EV"},
        {{20.0f, ToneCurve::filmic}, "+20 EV filmic"},
        {{0.004f}, "0 EV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownExposure(c.exposure), c.shown);
    }
    EXPECT_EQ(windowTitle("sky", false, 0.0f, 0.0f, Exposure{1.5f}),
              std::string("sky [h=0") + degrees + " v=0" + degrees + "] +1.5 EV - Halvoren");
    // With the second argument true the name is followed by a star and two blanks, not one.
    EXPECT_EQ(windowTitle("sky", true, 0.0f, 0.0f, Exposure{0.0f, ToneCurve::filmic}),
              std::string("sky *  [h=0") + degrees + " v=0" + degrees + "] 0 EV filmic - Halvoren");
}

TEST_F(ExposureCommands, AnEightBitPanoramaHasNoExposureToChange) {
    ASSERT_EQ(start(), 0);
    // Taking empties the record, so the empty list expected below covers only the refused commands
    // and not the start.
    window.take();
    for (const EditorCommand command :
         {EditorCommand::ExposureBrighter, EditorCommand::ExposureDarker,
          EditorCommand::ExposureReset, EditorCommand::ToneCurveClip,
          EditorCommand::ToneCurveFilmic}) {
        EXPECT_FALSE(engine->isAvailable(command)) << int(command);
        EXPECT_FALSE(engine->changeExposure(command)) << int(command);
    }
    // The direct call is refused just as the menu commands are, although 3 stops lies within the
    // range.
    EXPECT_FALSE(engine->setExposure({3.0f}));
    EXPECT_EQ(engine->exposure(), Exposure{});
    EXPECT_TRUE(window.take().empty());
    // Its title names no exposure, and nothing is kept.
    EXPECT_EQ(engine->titleText().find("EV"), std::string::npos) << engine->titleText();
    EXPECT_FALSE(readSettingString("Exposure", IfMissing::Silent));
}

TEST_F(ExposureCommands, CommandsChangeTheTitleTheMenusAndTheViewAndAreKept) {
    ASSERT_EQ(start(), 0);
    makeFloat(*engine);
    EXPECT_TRUE(engine->isAvailable(EditorCommand::ExposureBrighter));
    EXPECT_TRUE(engine->isChecked(EditorCommand::ToneCurveClip));
    EXPECT_FALSE(engine->isChecked(EditorCommand::ToneCurveFilmic));
    EXPECT_FALSE(engine->isChecked(EditorCommand::ExposureBrighter));
    window.take();

    const std::string view = std::string("Untitled [h=0") + degrees + " v=0" + degrees + "] ";
    // The rows build on one another, so their order matters. Choosing the filmic curve keeps the
    // 1.5 stops, the reset clears the stops but keeps the curve, and the last row leaves -0.5
    // filmic, which the checks after the loop and the next start rely on.
    const struct {
        EditorCommand command;
        const char* shown;
    } steps[] = {
        {EditorCommand::ExposureBrighter, "+0.5 EV"},
        {EditorCommand::ExposureBrighter, "+1 EV"},
        {EditorCommand::ExposureBrighter, "+1.5 EV"},
        {EditorCommand::ToneCurveFilmic, "+1.5 EV filmic"},
        {EditorCommand::ExposureReset, "0 EV filmic"},
        {EditorCommand::ExposureDarker, "-0.5 EV filmic"},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(engine->changeExposure(step.command)) << step.shown;
        // Each change tells the window exactly these three things in this order; the record is
        // emptied on every pass, so a call too many fails in its own row.
        EXPECT_EQ(window.take(),
                  (std::vector<std::string>{"title " + view + step.shown + " - Halvoren",
                                            "commands", "redraw"}));
    }
    EXPECT_TRUE(engine->isChecked(EditorCommand::ToneCurveFilmic));
    EXPECT_FALSE(engine->isChecked(EditorCommand::ToneCurveClip));
    // Choosing the curve in use changes nothing and tells nobody.
    EXPECT_FALSE(engine->changeExposure(EditorCommand::ToneCurveFilmic));
    EXPECT_TRUE(window.take().empty());
    EXPECT_EQ(readSettingString("Exposure", IfMissing::Silent), "-0.5");
    EXPECT_EQ(readSettingString("ToneCurve", IfMissing::Silent), "filmic");

    // The next start shows the kept exposure.
    engine->requestClose();
    engine->endProgram();
    // The new engine is built before the assignment destroys the old one, so both exist for a
    // moment; the old one has been ended by then.
    engine = std::make_unique<EditorEngine>(window, prompts);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(engine->exposure(), (Exposure{-0.5f, ToneCurve::filmic}));
}

TEST_F(ExposureCommands, AScriptsExposureIsBroughtIntoTheRange) {
    ASSERT_EQ(start(), 0);
    makeFloat(*engine);
    // Stops are rounded to hundredths, so a third becomes 0.33, and -100 is clamped to the lower
    // end. Infinity gives 0 rather than the upper end. The 5 before NaN moves the stops off zero
    // again, so the last zero cannot be left over from infinity.
    const struct {
        float stops;
        float taken;
        const char* kept;
    } cases[] = {
        {2.25f, 2.25f, "+2.25"},
        {1.0f / 3.0f, 0.33f, "+0.33"},
        {-100.0f, Exposure::minStops, "-20"},
        {std::numeric_limits<float>::infinity(), 0.0f, "0"},
        {5.0f, 5.0f, "+5"},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, "0"},
    };
    for (const auto& c : cases) {
        engine->setExposure({c.stops});
        // 0.33 has no exact binary form, hence the comparison with a small tolerance.
        EXPECT_FLOAT_EQ(engine->exposure().stops, c.taken) << c.stops;
        EXPECT_EQ(readSettingString("Exposure", IfMissing::Silent), c.kept) << c.stops;
    }
}

TEST_F(ExposureCommands, KeptSettingsThatHoldNoExposureGiveTheDefault) {
    // The two settings are judged apart: "nan" loses the stops but keeps filmic, and 40 is clamped
    // while "Filmic", with its capital, falls back to clip. Text after the number spoils it, and
    // "1e3" gives 0 where a number read as 1000 would have been clamped like 40.
    const struct {
        const char* stops;
        const char* curve;
        Exposure taken;
    } cases[] = {
        {"+1.5", "filmic", {1.5f, ToneCurve::filmic}},
        {"-2", "clip", {-2.0f, ToneCurve::clip}},
        {"40", "Filmic", {Exposure::maxStops, ToneCurve::clip}},
        {"bright", "sepia", {}},
        {"1.5 stops", "", {}},
        {"nan", "filmic", {0.0f, ToneCurve::filmic}},
        {"1e3", "clip", {}},
    };
    for (const auto& c : cases) {
        setSetting("Exposure", c.stops);
        setSetting("ToneCurve", c.curve);
        // A fresh object for each row starts from the defaults, so nothing loaded by an earlier
        // row can pass for a fallback.
        ViewExposure exposure;
        exposure.load();
        EXPECT_EQ(exposure.exposure(), c.taken) << c.stops << " " << c.curve;
    }
    // A number where a text is kept counts as missing.
    setSetting("Exposure", 3);
    // 3 would be a valid number of stops, so the zero below shows that the stored number was
    // ignored.
    ViewExposure exposure;
    exposure.load();
    EXPECT_EQ(exposure.exposure().stops, 0.0f);
    // Unusable settings are replaced silently, in the rows above as well as here.
    EXPECT_TRUE(messages.empty());
}

// A float panorama saved in 8-bit pictures looks as the window shows it: tone-mapped at the
// exposure shown, and the user is told so.
TEST_F(ExposureCommands, AnEightBitSaveOfAFloatPanoramaIsToneMappedAtTheExposureShown) {
    ASSERT_EQ(start(), 0);
    makeFloat(*engine); // white: light 1 everywhere
    const Exposure shown{-2.0f, ToneCurve::filmic};
    ASSERT_TRUE(engine->setExposure(shown));
    messages.clear();
    const std::string saved = (folder / "sky.wrl").string();
    ASSERT_EQ(engine->saveAsType(saved, 3), SaveOutcome::Saved); // VRML Background, PNG
    PaintedSixImage read;
    readFromFile(read, prompts, -1, (folder / "sky_FR.png").string());
    ASSERT_FALSE(read.highDynamicRange());
    std::uint8_t pixel[3];
    // One pixel is enough, as the faces are white all over.
    read.face(CubeFace::Front).readRow(5, 5, 1, pixel);
    const std::uint8_t expected = shownByte(1.0f, shown);
    // Guards the test itself: if both exposures gave the same byte, a save that ignored the
    // exposure would pass too.
    ASSERT_NE(expected, shownByte(1.0f, {}));
    EXPECT_EQ(pixel[0], expected);
    EXPECT_EQ(pixel[2], expected);
    ASSERT_EQ(messages.size(), 1u);
    // The message writes the stops with one decimal, -2.0, unlike the title, which would show -2.
    EXPECT_NE(messages[0].find("-2.0 stops with the filmic curve"), std::string::npos)
        << messages[0];
}
