#include "base/angles.h"
#include "editor/engine/editor_engine.h"
#include "face_store/face_rows.h"
#include "image/exposure.h"
#include "platform/settings_store.h"
#include "tests/editor/engine_test_support.h"
#include "tests/support/wait_until.h"
#include "tests/support/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string defaultPanorama =
    std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/default/halvoren_sky_FR.png";
const std::string templateFolder = std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/templates";

constexpr std::uint32_t red = 0xFF0000;
// The save type "VRML Background, PNG" (sky.wrl with sky_FR.png and its siblings).
constexpr int vrmlPng = 3;
constexpr std::uint32_t white = 0xFFFFFF;

// The test plug-in's argument that names the command it sends.
std::string commandArgument(std::int32_t command) {
    return "command=" + std::to_string(command);
}

bool contains(const std::vector<std::string>& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

// Two pictures of the same size with the same pixels.
bool samePixels(const RawImage& a, const RawImage& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int y = 0; y < a.height; ++y) {
        if (!std::equal(a.row(y), a.row(y) + 3 * a.width, b.row(y))) {
            return false;
        }
    }
    return true;
}

// Writes a line into the FIFO once its reader has opened it: a script may still be on
// its way to the line that reads, so a missing reader is waited for, up to a bound.
void writeLine(const std::string& fifo, const std::string& line) {
    int descriptor = -1;
    waitUntil([&] {
        descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        return descriptor >= 0 || errno != ENXIO;
    });
    ASSERT_GE(descriptor, 0) << "nobody reads " << fifo;
    ASSERT_EQ(::write(descriptor, line.data(), line.size()), ssize_t(line.size()));
    ::close(descriptor);
}

class EditorEngineTest : public EngineTest {
protected:
    // A paint program that runs until its gate is opened, so that it stays the peer. It
    // cannot end before then, so the start-up check need not wait to see it running.
    std::string usePaintProgramThatWaits(const std::string& afterGate = "") {
        const std::string script = writeScript("paint", waitAtGate() + "\n" + afterGate);
        setSetting("PaintApp", script);
        engine->setLaunchCheckTime(std::chrono::milliseconds(0));
        return script;
    }
    // The line of a script that waits until the gate is opened: the gate is a file, so that
    // opening it lets go every program that waits there, now or later.
    std::string waitAtGate() {
        gate = (folder / "gate").string();
        fs::remove(gate);
        return "until [ -e \"" + gate + "\" ]; do sleep 0.01; done";
    }
    void openGate() {
        writeWholeFile(gate, "go\n");
        gate.clear();
    }

    // A paint program still waiting when a test ends (or fails) is let go.
    ~EditorEngineTest() override {
        if (!gate.empty()) {
            openGate();
        }
    }

    // A paint program that hands the file on and ends at once.
    void usePaintProgramThatEnds() { setSetting("PaintApp", writeScript("paint", "exit 0")); }

    std::string gate;
};

} // namespace

TEST_F(EditorEngineTest, SecondEditorIsRefusedAndNeverShown) {
    FakeWindow firstWindow;
    ScriptedPrompts firstPrompts;
    EditorEngine first(firstWindow, firstPrompts);
    ASSERT_EQ(first.start(std::vector<std::string>{"halvoren"}), 0);
    messages.clear();

    EXPECT_EQ(start(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Halvoren is already running.\n\n", 0), 0u) << messages[0];
    EXPECT_FALSE(contains(window.events, "show"));
    EXPECT_EQ(engine->document(), nullptr);
}

TEST_F(EditorEngineTest, StartOpensTheNamedFileElseTheDefaultElseAnEmptyCube) {
    // A file named on the command line is named as File > Open names it; the default
    // panorama, like the empty cube, is a start to save under a name of one's own.
    const struct {
        const char* name;
        std::vector<std::string> tokens;
        std::optional<std::string> defaultFile;
        int faceSide;
        std::vector<std::string> messagesStartingWith;
        const char* title;
    } cases[] = {
        {"nothing at all", {}, std::nullopt, 256, {settingMissingText}, "Untitled"},
        {"default file", {}, defaultPanorama, 512, {}, "Untitled"},
        {"default file that cannot be read", {}, "/nonexistent/sky_FR.png", 256, {}, "Untitled"},
        {"named file", {defaultPanorama}, std::nullopt, 512, {}, "halvoren_sky"},
        {"unreadable named file",
         {"/nonexistent/sky_FR.png"},
         defaultPanorama,
         512,
         {"IO Error reading /nonexistent/sky_*.png"},
         "Untitled"},
        {"assignment and file",
         {"HALVOREN_ENGINE_TEST=on", defaultPanorama},
         std::nullopt,
         512,
         {},
         "halvoren_sky"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine = std::make_unique<EditorEngine>(window, prompts);
        window.take();
        messages.clear();
        fs::remove_all(folder / "user");
        if (c.defaultFile) {
            setSetting("DefaultFile", *c.defaultFile);
        }
        ASSERT_EQ(start(c.tokens), 0);
        ASSERT_NE(engine->document(), nullptr);
        EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), (IntSize{c.faceSide, c.faceSide}));
        ASSERT_EQ(messages.size(), c.messagesStartingWith.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].rfind(c.messagesStartingWith[i], 0), 0u) << messages[i];
        }
        // Sized for the nominal 90° × 75° view, then shown with its title.
        const int height = c.faceSide == 256 ? 196 : 392;
        EXPECT_EQ(
            window.take(),
            (std::vector<std::string>{
                "resize " + std::to_string(c.faceSide) + "x" + std::to_string(height), "commands",
                std::string("title ") + c.title + " [h=0\u00B0 v=0\u00B0] - Halvoren", "show"}));
        const bool named = std::string(c.title) != "Untitled";
        EXPECT_EQ(engine->document()->fileName().empty(), !named);
        EXPECT_EQ(engine->document()->saveType(), named ? vrmlPng : -1);
    }
    EXPECT_STREQ(std::getenv("HALVOREN_ENGINE_TEST"), "on");
}

// Opened from the command line, relative to the folder the program started in, a panorama
// is saved back over its own files without a question, as after File > Open.
TEST_F(EditorEngineTest, PanoramaNamedOnTheCommandLineSavesBackToItsFiles) {
    const std::string source = defaultPanorama.substr(0, defaultPanorama.size() - 6);
    for (const char* tag : {"FR", "BK", "LF", "RT", "UP", "DN"}) {
        fs::copy_file(source + tag + ".png", folder / (std::string("sky_") + tag + ".png"));
    }
    const fs::path startFolder = fs::current_path();
    fs::current_path(folder);
    const int started = start({"sky_FR.png"});
    fs::current_path(startFolder);
    ASSERT_EQ(started, 0);
    PaintedSixImage& document = *engine->document();
    EXPECT_EQ(document.fileName(), (folder / "sky.wrl").string());
    EXPECT_EQ(document.saveType(), vrmlPng);
    EXPECT_FALSE(document.modified());

    // The prompts cancel any Save As dialog: the save is written without one.
    document.setModified(true);
    fs::remove(folder / "sky_FR.png");
    EXPECT_EQ(engine->save(), SaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(folder / "sky.wrl"));
    EXPECT_TRUE(fs::exists(folder / "sky_FR.png"));
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(window.title, "sky [h=0\u00B0 v=0\u00B0] - Halvoren");
}

TEST_F(EditorEngineTest, PaintThisViewWritesTheCanvasFileAndStartsThePaintProgram) {
    const std::string script = usePaintProgramThatWaits();
    ASSERT_EQ(start(), 0);
    engine->setView(90.0f * degreesToRadians, 30.0f * degreesToRadians);
    window.take();

    const std::string first = paintIntoFile({300, 200});
    EXPECT_EQ(prompts.askedFaceSize, (IntSize{256, 256}));
    EXPECT_EQ(prompts.askedProposal, (IntSize{256, 196}));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fs::path(first).parent_path(), folder / "tmp");
    EXPECT_EQ(fs::path(first).filename().string().rfind("T_HV", 0), 0u);
    EXPECT_EQ(fs::path(first).extension(), ".bmp");
    struct stat status {};
    ASSERT_EQ(::stat(first.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(readPicture(first)->size(), (IntSize{300, 200}));

    // The paint program runs on it and becomes the peer; the editor hides.
    EXPECT_GT(engine->recordedPeer(), 0);
    EXPECT_TRUE(engine->peerAlive());
    EXPECT_EQ(window.take(), std::vector<std::string>{"hide"});
    const IPCBlock& block = engine->channel()->block();
    EXPECT_EQ(block.heading, 90.0f * degreesToRadians);
    EXPECT_EQ(block.pitch, 30.0f * degreesToRadians);
    EXPECT_EQ(block.canvasWidth, 300);
    EXPECT_EQ(block.canvasHeight, 200);
    EXPECT_EQ(engine->transferMode(), TransferMode::Receiving);
    EXPECT_EQ(engine->document()->canvasSize(), (IntSize{300, 200}));

    // No plug-in waits, so painting again makes a new file and drops the first.
    const std::string second = paintIntoFile({128, 128});
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(prompts.canvasSizeQuestions, 2);

    // Cancelling the size changes nothing.
    prompts.canvasSize.reset();
    engine->paintThisView();
    EXPECT_EQ(engine->canvasFilePath(), second);
    EXPECT_TRUE(fs::exists(second));

    EXPECT_TRUE(engine->requestClose());
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(engine->canvasFilePath().empty());
    EXPECT_FALSE(engine->runPass());
}

// A window's loop waits for the start-up check itself: the engine neither blocks nor serves
// the link until the check ends, and then decides peer or no peer.
TEST_F(EditorEngineTest, StartUpCheckEndsWhenTheCallerSaysSo) {
    for (const bool programWaits : {false, true}) {
        SCOPED_TRACE(programWaits ? "program keeps running" : "program hands the file on");
        engine = std::make_unique<EditorEngine>(window, prompts);
        if (programWaits) {
            usePaintProgramThatWaits();
        } else {
            usePaintProgramThatEnds();
        }
        ASSERT_EQ(start(), 0);
        window.take();
        prompts.canvasSize = IntSize{64, 64};
        ASSERT_EQ(engine->beginPaintThisView(), PaintOutcome::Launching);
        EXPECT_TRUE(engine->launchCheckPending());
        ASSERT_GE(engine->launchCheckDescriptor(), 0);
        EXPECT_TRUE(fs::exists(engine->canvasFilePath()));
        EXPECT_TRUE(window.take().empty());
        EXPECT_FALSE(engine->runPass());
        // A second Paint this view waits for the first to be decided.
        EXPECT_EQ(engine->beginPaintThisView(), PaintOutcome::Failed);
        if (!programWaits) {
            pollfd entry{.fd = engine->launchCheckDescriptor(), .events = POLLIN, .revents = 0};
            ASSERT_EQ(::poll(&entry, 1, 60'000), 1);
        }
        EXPECT_EQ(engine->finishPaintLaunch(), PaintOutcome::Launched);
        EXPECT_FALSE(engine->launchCheckPending());
        EXPECT_EQ(window.take(), std::vector<std::string>{programWaits ? "hide" : "minimise"});
        EXPECT_EQ(engine->recordedPeer() > 0, programWaits);
        EXPECT_EQ(engine->finishPaintLaunch(), PaintOutcome::Failed);
        engine->endProgram();
        if (programWaits) {
            openGate();
        }
    }
}

TEST_F(EditorEngineTest, PaintProgramThatCannotStartLeavesTheEditorShown) {
    setSetting("PaintApp", (folder / "no such program").string());
    ASSERT_EQ(start(), 0);
    window.take();
    messages.clear();
    paintIntoFile({64, 64});
    ASSERT_EQ(messages.size(), 1u);
    // The box names the command line (cut to the box's room) and the system's reason.
    EXPECT_EQ(messages[0].rfind("Error starting paint program: \"" +
                                    (folder / "no such program").string() + "\" ",
                                0),
              0u)
        << messages[0];
    EXPECT_TRUE(window.take().empty());
    EXPECT_EQ(engine->recordedPeer(), 0);
}

TEST_F(EditorEngineTest, PaintProgramEndingBringsTheSavedCanvasBack) {
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        engine = std::make_unique<EditorEngine>(window, prompts);
        fs::remove_all(folder / "user");
        const std::string painted = (folder / "painted.bmp").string();
        // The paint program saves as many do: a new file renamed over the old one.
        usePaintProgramThatWaits(saved ? "cp \"" + painted + "\" \"$1.new\" && mv \"$1.new\" \"$1\""
                                       : "");
        ASSERT_EQ(start(), 0);
        const std::string canvas = paintIntoFile({256, 256});
        std::unique_ptr<RawImage> picture = readPicture(canvas);
        paintRectangle(*picture, 118, 118, 20, 20, red);
        writePicture(painted, *picture);
        window.take();

        openGate();
        runUntil([this] { return contains(window.events, "show"); });
        const PaintedSixImage& document = *engine->document();
        EXPECT_EQ(facePixel(CubeFace::Front, 128, 128), saved ? red : white);
        EXPECT_EQ(document.modified(), saved);
        EXPECT_EQ(window.title.find(" *  ") != std::string::npos, saved) << window.title;
        EXPECT_EQ(engine->channel()->block().command, cmdIdle);
        EXPECT_EQ(engine->channel()->block().pluginProcessId, 0u);
        EXPECT_EQ(document.fieldOfView(), FieldOfView{});
        EXPECT_EQ(engine->transferMode(), TransferMode::Receiving);
    }
}

TEST_F(EditorEngineTest, ShiftExchangePaintsBackTurnsAndSendsTheNewView) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    const std::string canvas = paintIntoFile({256, 256});
    EXPECT_TRUE(contains(window.take(), "minimise")); // no peer known
    std::unique_ptr<RawImage> picture = readPicture(canvas);
    paintRectangle(*picture, 118, 118, 20, 20, red);
    const std::string in = (folder / "in.bmp").string();
    const std::string out = (folder / "out.bmp").string();
    writePicture(in, *picture);

    ChildProcess plugin =
        startPlugin({"in=" + in, "out=" + out, commandArgument(cmdShift), "h=1", "p=0"});
    EXPECT_EQ(finishPlugin(plugin), 0);

    // The strokes landed where the view showed them: the middle of the front face.
    EXPECT_EQ(facePixel(CubeFace::Front, 128, 128), red);
    EXPECT_EQ(facePixel(CubeFace::Front, 100, 100), white);
    EXPECT_TRUE(engine->document()->modified());
    // The view turned left by 45°, and that view came back.
    EXPECT_FLOAT_EQ(engine->viewHeading(), 45.0f * degreesToRadians);
    EXPECT_EQ(engine->viewPitch(), 0.0f);
    EXPECT_EQ(window.title, "Untitled *  [h=315\u00B0 v=0\u00B0] - Halvoren");
    EXPECT_EQ(engine->transferMode(), TransferMode::Receiving);
    std::unique_ptr<RawImage> received = readPicture(out);
    EXPECT_TRUE(samePixels(*received, *canvasPicture()));
    char expected[80];
    std::snprintf(expected, sizeof expected, "heading=%.9g pitch=0\n",
                  double(45.0f * degreesToRadians));
    EXPECT_EQ(readWholeFile(out + ".txt"), expected);
    EXPECT_FALSE(contains(window.events, "show")); // the editor stays hidden
}

// Paint this view on a float panorama goes through the 8-bit link: the canvas shows the view
// through the exposure, the paint comes back at the exposure its canvas was rendered through
// (the user may have changed it since), and the view a shift sends next shows the exposure
// of that moment. Light above white stays where nobody painted.
TEST_F(EditorEngineTest, PaintOnAFloatPanoramaGoesThroughTheExposure) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    // Every face of light 3, above white at 0 EV.
    constexpr float light = 3.0f;
    PaintedSixImage sky({256, 256}, {256, 256}, PixelFormat::rgbFloat32);
    for (const CubeFace face : allCubeFaces) {
        const FaceWriter rows(sky.face(face));
        for (int y = 0; y < rows.height(); ++y) {
            std::fill_n(reinterpret_cast<float*>(rows.row(y)), 3 * rows.width(), light);
        }
    }
    ASSERT_TRUE(engine->document()->replaceFaces(sky.faces()));
    const Exposure painted{-2.0f};
    ASSERT_TRUE(engine->setExposure(painted));
    const auto floats = [this](CubeFace face, int x, int y) {
        const TiledFace& image = engine->document()->face(face);
        std::array<float, 3> rgb{};
        image.readRow(image.size().height - 1 - y, x, 1,
                      reinterpret_cast<std::uint8_t*>(rgb.data()));
        return rgb;
    };

    const std::string canvas = paintIntoFile({256, 256});
    std::unique_ptr<RawImage> picture = readPicture(canvas);
    const std::uint8_t shown = shownByte(light, painted);
    ASSERT_LT(shown, 255);
    EXPECT_EQ(picture->pixel(100, 100)[0], shown);
    EXPECT_EQ(picture->pixel(100, 100)[2], shown);
    paintRectangle(*picture, 118, 118, 20, 20, red);
    const std::string in = (folder / "in.bmp").string();
    const std::string out = (folder / "out.bmp").string();
    writePicture(in, *picture);

    // The user changes the exposure while the canvas is painted.
    const Exposure later{-3.0f, ToneCurve::filmic};
    ASSERT_TRUE(engine->setExposure(later));
    ChildProcess plugin =
        startPlugin({"in=" + in, "out=" + out, commandArgument(cmdShift), "h=1", "p=0"});
    EXPECT_EQ(finishPlugin(plugin), 0);

    // The paint is the light that shows as it at the canvas's exposure; the rest is kept.
    const ShownToLinear back(painted);
    EXPECT_EQ(floats(CubeFace::Front, 128, 128), (std::array{back[255], back[0], back[0]}));
    EXPECT_EQ(floats(CubeFace::Front, 100, 100), (std::array{light, light, light}));
    EXPECT_EQ(floats(CubeFace::Back, 128, 128), (std::array{light, light, light}));
    EXPECT_TRUE(engine->document()->modified());
    // The view sent after the shift shows the exposure chosen since.
    std::unique_ptr<RawImage> received = readPicture(out);
    EXPECT_TRUE(samePixels(*received, *canvasPicture()));
    const std::uint8_t now = shownByte(light, later);
    EXPECT_NE(now, shown);
    EXPECT_EQ(received->pixel(10, 10)[1], now);
    EXPECT_EQ(window.title, "Untitled *  [h=315\u00B0 v=0\u00B0] -3 EV filmic - Halvoren");
}

TEST_F(EditorEngineTest, ShiftTurnsByTheShiftAmountAndStopsAtTheVertical) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    const struct {
        std::optional<int> shiftAmount;
        float headingMultiplier, pitchMultiplier;
        float startPitch;
        float heading, pitch; // degrees, after the shift
    } cases[] = {
        {std::nullopt, 1, 0, 0, 45, 0},     {30, -1, 0, 0, -30, 0},
        {std::nullopt, 0, 1, 45, 0, 90},    {std::nullopt, 0, 1, 90, 0, 90},
        {std::nullopt, 0, -1, -60, 0, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startPitch);
        if (c.shiftAmount) {
            setSetting("shiftAmount", *c.shiftAmount);
        }
        engine->setView(0.0f, c.startPitch * degreesToRadians);
        const std::string canvas = paintIntoFile({64, 48});
        ChildProcess plugin = startPlugin(
            {"in=" + canvas, "out=" + (folder / "out.bmp").string(), commandArgument(cmdShift),
             "h=" + std::to_string(c.headingMultiplier), "p=" + std::to_string(c.pitchMultiplier)});
        EXPECT_EQ(finishPlugin(plugin), 0);
        EXPECT_NEAR(engine->viewHeading() * radiansToDegrees, c.heading, 1e-4);
        EXPECT_NEAR(engine->viewPitch() * radiansToDegrees, c.pitch, 1e-4);
        EXPECT_EQ(engine->document()->pitch(), engine->viewPitch());
        fs::remove(folder / "user/Ortlan/Halvoren/settings.json");
        usePaintProgramThatEnds();
    }
}

TEST_F(EditorEngineTest, ReceivedPitchBeyondTheVerticalIsClamped) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    const std::string canvas = paintIntoFile({64, 64});
    for (const float pitch : {2.0f, -2.5f}) {
        ChildProcess plugin =
            startPlugin({"in=" + canvas, "out=" + (folder / "out.bmp").string(),
                         commandArgument(cmdActivate), "pitch=" + std::to_string(pitch)});
        runUntil([this] { return contains(window.take(), "raise"); });
        EXPECT_EQ(engine->viewPitch(), std::copysign(halfPi, pitch));
        EXPECT_EQ(engine->paintThisView(), PaintOutcome::Sent);
        EXPECT_EQ(finishPlugin(plugin), 0);
        EXPECT_EQ(engine->document()->pitch(), std::copysign(halfPi, pitch));
    }
}

TEST_F(EditorEngineTest, ActivateShowsTheEditorAndPaintThisViewAnswersTheWaitingRun) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    const std::string canvas = paintIntoFile({300, 200});
    window.take();
    const std::string out = (folder / "out.bmp").string();
    ChildProcess plugin = startPlugin({"in=" + canvas, "out=" + out, commandArgument(cmdActivate)});
    runUntil([this] { return contains(window.events, "raise"); });
    EXPECT_EQ(window.take(),
              (std::vector<std::string>{"title Untitled [h=0\u00B0 v=0\u00B0] - Halvoren", "show",
                                        "raise", "redraw"}));
    EXPECT_FALSE(plugin.hasEnded());

    engine->setView(-90.0f * degreesToRadians, 10.0f * degreesToRadians);
    const int questions = prompts.canvasSizeQuestions;
    engine->paintThisView();
    EXPECT_EQ(prompts.canvasSizeQuestions, questions); // the run's canvas size is used
    EXPECT_EQ(engine->transferMode(), TransferMode::Sending);
    EXPECT_TRUE(contains(window.take(), "hide"));
    EXPECT_EQ(finishPlugin(plugin), 0);
    EXPECT_EQ(engine->transferMode(), TransferMode::Receiving);
    std::unique_ptr<RawImage> received = readPicture(out);
    EXPECT_EQ(received->size(), (IntSize{300, 200}));
    EXPECT_TRUE(samePixels(*received, *canvasPicture()));
    char expected[80];
    std::snprintf(expected, sizeof expected, "heading=%.9g pitch=%.9g\n",
                  double(-90.0f * degreesToRadians), double(10.0f * degreesToRadians));
    EXPECT_EQ(readWholeFile(out + ".txt"), expected);

    // With no run waiting any more, Paint this view writes a canvas file again.
    paintIntoFile({64, 64});
    EXPECT_EQ(prompts.canvasSizeQuestions, questions + 1);
}

TEST_F(EditorEngineTest, AbortDuringAnActivateWaitHidesTheEditorAgain) {
    usePaintProgramThatWaits();
    ASSERT_EQ(start(), 0);
    const std::string canvas = paintIntoFile({100, 100});
    const std::string abort = makeFifo("abort");
    ChildProcess plugin = startPlugin({"in=" + canvas, "out=" + (folder / "out.bmp").string(),
                                       commandArgument(cmdActivate), "abort=" + abort});
    runUntil([this] { return contains(window.events, "raise"); });
    window.take();
    writeLine(abort, "abort\n");
    EXPECT_EQ(finishPlugin(plugin), 3);
    runUntil([this] { return contains(window.events, "hide"); });
    EXPECT_EQ(engine->channel()->block().command, cmdIdle);
    EXPECT_EQ(engine->transferMode(), TransferMode::Receiving);
}

// A run that ends in its wait for the view, cancelled by the user or killed by the paint
// program (as a paint program does when the user cancels its progress bar), leaves the
// canvas to the paint program: paint saved into the canvas file afterwards lands when the
// program ends, though the run had found every pixel unchanged.
TEST_F(EditorEngineTest, PaintSavedAfterARunEndedInItsWaitLands) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "cancelled");
        engine = std::make_unique<EditorEngine>(window, prompts);
        window.take();
        fs::remove(folder / "abort");
        const std::string painted = (folder / "painted.bmp").string();
        usePaintProgramThatWaits("cp \"" + painted + "\" \"$1.new\" && mv \"$1.new\" \"$1\"");
        ASSERT_EQ(start(), 0);
        const std::string canvas = paintIntoFile({256, 256});
        std::unique_ptr<RawImage> picture = readPicture(canvas);
        paintRectangle(*picture, 118, 118, 20, 20, red);
        writePicture(painted, *picture);

        const std::string abort = makeFifo("abort");
        ChildProcess plugin = startPlugin({"in=" + canvas, "out=" + (folder / "out.bmp").string(),
                                           commandArgument(cmdActivate), "abort=" + abort});
        runUntil([this] { return contains(window.events, "raise"); });
        window.take();
        if (killed) {
            ASSERT_EQ(::kill(plugin.processId(), SIGKILL), 0);
            EXPECT_EQ(finishPlugin(plugin), -1);
        } else {
            writeLine(abort, "abort\n");
            EXPECT_EQ(finishPlugin(plugin), 3);
        }
        // The editor hides again for the paint program, which is the peer once more.
        runUntil([this] { return contains(window.events, "hide") && engine->peerAlive(); });
        EXPECT_FALSE(contains(window.events, "show"));
        EXPECT_NE(engine->document()->fieldOfView(), FieldOfView{});

        openGate();
        runUntil([this] { return contains(window.events, "show"); });
        EXPECT_EQ(facePixel(CubeFace::Front, 128, 128), red);
        EXPECT_EQ(facePixel(CubeFace::Front, 100, 100), white);
        EXPECT_TRUE(engine->document()->modified());
        EXPECT_NE(window.title.find(" *  "), std::string::npos) << window.title;
        EXPECT_EQ(engine->channel()->block().command, cmdIdle);
        questionAnswer = MessageAnswer::No;
        EXPECT_TRUE(engine->requestClose());
        EXPECT_FALSE(fs::exists(canvas));
        engine->endProgram();
    }
}

TEST_F(EditorEngineTest, CommandCanvasesReplaceThePanorama) {
    usePaintProgramThatEnds();
    setSetting("TemplatePath", templateFolder);
    ASSERT_EQ(start(), 0);
    const std::string canvas = (folder / "command.bmp").string();
    writePicture(canvas, RawImage({64, 32}));
    const struct {
        std::vector<std::string> arguments;
        int faceSide; // 0: the panorama stays
        const char* message;
    } cases[] = {
        {{commandArgument(cmdNewEmpty), "face=512"}, 512, nullptr},
        {{commandArgument(cmdNewEmpty), "face=32"}, 32, nullptr},
        {{commandArgument(cmdOpenTemplate), "template=graded_sky_FR.png"}, 512, nullptr},
        {{commandArgument(cmdOpenTemplate), "template=../default/halvoren_sky_FR.png"},
         0,
         "Could not open template \"../default/halvoren_sky_FR.png\""},
        {{commandArgument(cmdOpenTemplate), "template=sub/sky_FR.png"},
         0,
         "Could not open template \"sub/sky_FR.png\""},
        {{commandArgument(cmdOpenTemplate), "template=missing_FR.png"},
         0,
         "Could not open template \"missing_FR.png\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        engine->setView(1.0f, 0.5f);
        const PaintedSixImage* before = engine->document();
        messages.clear();
        window.take();
        std::vector<std::string> arguments{"in=" + canvas, "out=" + (folder / "out.bmp").string(),
                                           "kind=1", "apply=0"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess plugin = startPlugin(arguments);
        runUntil([this] { return contains(window.events, "raise"); });
        if (c.faceSide != 0) {
            EXPECT_NE(engine->document(), before);
            EXPECT_EQ(engine->document()->faceSize(CubeFace::Front),
                      (IntSize{c.faceSide, c.faceSide}));
            EXPECT_FALSE(engine->document()->title());
            EXPECT_EQ(engine->viewHeading(), 0.0f);
            EXPECT_EQ(engine->viewPitch(), 0.0f);
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            EXPECT_EQ(engine->document(), before);
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
        }
        EXPECT_FALSE(engine->document()->modified());
        // The run waits for a view; it gets the one of the panorama now current.
        engine->paintThisView();
        EXPECT_EQ(finishPlugin(plugin), 0);
        EXPECT_TRUE(samePixels(*readPicture(folder / "out.bmp"), *canvasPicture()));
    }
}

TEST_F(EditorEngineTest, BadValuesFromThePlugInEndTheExchange) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    const std::string canvas = paintIntoFile({300, 100});
    const char* const badSize = "Halvoren received a bad canvas size; command cancelled.";
    const char* const badTile = "Halvoren received a bad tile rectangle; command cancelled.";
    const char* const badFace = "Halvoren received a bad face size; command cancelled.";
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"canvas-width=-5"}, badSize},
        {{"canvas-width=0"}, badSize},
        {{"canvas-width=40000"}, badSize},
        // Beyond what the Choose size dialog offers, or more pixels than an 8K canvas: refused
        // before anything is rendered, however much memory is free.
        {{"canvas-width=20000"}, badSize},
        {{"canvas-width=32767", "canvas-height=32767"}, badSize},
        {{"canvas-width=6000", "canvas-height=6000"}, badSize},
        {{"first-right=400"}, badTile},
        {{"first-right=0"}, badTile},
        {{commandArgument(cmdNewEmpty), "face=0", "kind=1", "apply=0"}, badFace},
        {{commandArgument(cmdNewEmpty), "face=40000", "kind=1", "apply=0"}, badFace},
        {{"pitch=nan"}, "Halvoren received a bad view angle; command cancelled."},
        {{"h=inf"}, "Halvoren received a bad view angle; command cancelled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        messages.clear();
        const PaintedSixImage* before = engine->document();
        std::vector<std::string> arguments{"in=" + canvas, "out=" + (folder / "out.bmp").string(),
                                           commandArgument(cmdShift), "h=1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess plugin = startPlugin(arguments);
        EXPECT_EQ(finishPlugin(plugin), 3);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(engine->document(), before);
        EXPECT_FALSE(engine->document()->modified());
        EXPECT_EQ(engine->viewHeading(), 0.0f);
        EXPECT_EQ(engine->transferMode(), TransferMode::Receiving);
        EXPECT_EQ(engine->channel()->block().command, cmdIdle);
    }
    // The link is usable again afterwards.
    ChildProcess plugin = startPlugin(
        {"in=" + canvas, "out=" + (folder / "out.bmp").string(), commandArgument(cmdShift), "h=1"});
    EXPECT_EQ(finishPlugin(plugin), 0);
    EXPECT_FLOAT_EQ(engine->viewHeading(), 45.0f * degreesToRadians);
}

TEST_F(EditorEngineTest, AShiftThatWouldMakeTheViewInfiniteIsRefused) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    const std::string canvas = paintIntoFile({300, 100});
    const std::string out = "out=" + (folder / "out.bmp").string();
    // Each value is finite; the heading plus 45 degrees times the multiplier is not.
    ChildProcess hostile =
        startPlugin({"in=" + canvas, out, "command=21", "h=1e38", "heading=3.4e38"});
    EXPECT_EQ(finishPlugin(hostile), 3);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Halvoren received a bad view angle; command cancelled.");
    EXPECT_TRUE(std::isfinite(engine->viewHeading()));
    EXPECT_TRUE(std::isfinite(engine->channel()->block().heading));
    EXPECT_EQ(engine->transferMode(), TransferMode::Receiving);
    // The next run is not refused, and a view set by hand holds.
    ChildProcess next = startPlugin({"in=" + canvas, out, "command=21", "h=1"});
    EXPECT_EQ(finishPlugin(next), 0);
    EXPECT_TRUE(std::isfinite(engine->viewHeading()));
    engine->setView(0.0f, 0.0f);
    EXPECT_EQ(engine->viewHeading(), 0.0f);
}

TEST_F(EditorEngineTest, ClosingAsksToSaveDeletesTheCanvasAndCancelsAWaitingRun) {
    usePaintProgramThatEnds();
    ASSERT_EQ(start(), 0);
    const std::string canvas = paintIntoFile({64, 64});
    std::unique_ptr<RawImage> picture = readPicture(canvas);
    paintRectangle(*picture, 20, 20, 10, 10, red);
    const std::string in = (folder / "in.bmp").string();
    writePicture(in, *picture);
    ChildProcess plugin = startPlugin(
        {"in=" + in, "out=" + (folder / "out.bmp").string(), commandArgument(cmdActivate)});
    runUntil([this] { return contains(window.events, "raise"); });
    ASSERT_TRUE(engine->document()->modified());

    // Cancel in the save question keeps the editor running.
    questionAnswer = MessageAnswer::Cancel;
    messages.clear();
    EXPECT_FALSE(engine->requestClose());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_TRUE(fs::exists(canvas));

    // No: the changes are dropped, the canvas file goes, the waiting run is cancelled.
    questionAnswer = MessageAnswer::No;
    EXPECT_TRUE(engine->requestClose());
    EXPECT_FALSE(fs::exists(canvas));
    engine->endProgram();
    EXPECT_EQ(engine->document(), nullptr);
    ASSERT_TRUE(plugin.waitForEnd(60'000));
    const std::optional<int> status = plugin.collect();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 3);
}

TEST_F(EditorEngineTest, PlugInThatThePaintProgramRunsAtOnceKeepsItsPlaceAsThePeer) {
    // The paint program runs a shift on the canvas while the editor still waits to see
    // whether the program keeps running; then it stays open until its gate opens.
    const std::string out = (folder / "out.bmp").string();
    const std::string script =
        writeScript("paint", std::string(EDITOR_TEST_PLUGIN) + " \"in=$1\" \"out=" + out + "\" " +
                                 commandArgument(cmdShift) + " h=-1\n" + waitAtGate());
    setSetting("PaintApp", script);
    ASSERT_EQ(start(), 0);
    // The check is held open until the plug-in's host has taken the peer's place.
    prompts.canvasSize = IntSize{300, 300};
    ASSERT_EQ(engine->beginPaintThisView(), PaintOutcome::Launching);
    ASSERT_TRUE(waitUntil([this] { return engine->recordedPeer() != 0; }));
    EXPECT_EQ(engine->finishPaintLaunch(), PaintOutcome::Launched);
    runUntil([&out] { return fs::exists(out + ".txt"); });
    EXPECT_FLOAT_EQ(engine->viewHeading(), -45.0f * degreesToRadians);
    EXPECT_TRUE(samePixels(*readPicture(out), *canvasPicture()));
    // The run over, the paint program is the peer again; its end is the peer's end.
    runUntil([this] { return engine->recordedPeer() != 0 && engine->peerAlive(); });
    window.take();
    openGate();
    runUntil([this] { return contains(window.events, "show"); });
    EXPECT_EQ(engine->recordedPeer(), 0);
}
