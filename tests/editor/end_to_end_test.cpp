// The whole path of a canvas with real processes: halvoren-cli serve holds the panorama and
// the link, the test's paint program paints and saves canvases, and halvoren-filterhost runs
// the real plug-in libraries on them.
#include "base/angles.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "face_store/face_rows.h"
#include "image/exposure.h"
#include "link/ipc_block.h"
#include "tests/editor/end_to_end_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string host = HALVOREN_FILTERHOST;
const std::string templateFolder = std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/templates";

class EndToEndTest : public ServeTest {
protected:
    // The paint program: the test's painter with these options after the canvas file.
    void usePainter(const std::string& options) {
        setSetting("PaintApp", writeScript("paint", std::string("exec \"") + EDITOR_TEST_PAINTER +
                                                        "\" \"$1\" " + options));
    }

    std::string run(const std::string& name) {
        return "--run \"" + host + "\" \"" + builtPlugin(name) + "\"";
    }
};

} // namespace

TEST_F(EndToEndTest, LeftPaintsBackAndSendsTheViewTurnedBy45Degrees) {
    const std::string panorama = makePanorama(512);
    usePainter("--stroke 380,280,40,40,ff0000 --stroke 600,100,30,60,00ff00 " +
               run("HalvorenLeft"));
    auto editor = serve({panorama});
    const std::string canvas = paintLaunched(*editor, "paint 800x600");
    // The paint program ends after its run, which the editor sees as the peer's end.
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readWholeFile(canvas + ".runs"), "0\n");
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");
    EXPECT_TRUE(std::count(editor->lines().begin(), editor->lines().end(),
                           "event title pano *  [h=315\u00B0 v=0\u00B0] - Halvoren"));

    const std::string painted = (folder / "painted.wrl").string();
    ASSERT_EQ(editor->command("save " + painted + " --to vrml-png"), "ok saved " + painted);
    const std::string paintedFront = (folder / "painted_FR.png").string();
    // The strokes are where the first view showed them.
    std::unique_ptr<RawImage> first = render(paintedFront, 0.0f, 0.0f, {800, 600});
    expectStroke(*first, 380, 280, 40, 40, 0xFF0000);
    expectStroke(*first, 600, 100, 30, 60, 0x00FF00);
    // The canvas now shows the view 45° to the left, with the new mark.
    const float heading = 45.0f * degreesToRadians;
    expectViewWithMark(*readPicture(canvas + ".work.bmp"),
                       *render(paintedFront, heading, 0.0f, {800, 600}), heading, 0.0f);
    EXPECT_EQ(editor->command("quit"), "ok quit");
    EXPECT_EQ(editor->finish(), 0);
    EXPECT_FALSE(fs::exists(canvas));
}

TEST_F(EndToEndTest, UpTwiceFromPitch45StopsAtTheZenith) {
    const std::string panorama = makePanorama(256);
    usePainter(run("HalvorenUp") + " " + run("HalvorenUp"));
    auto editor = serve({panorama});
    EXPECT_EQ(editor->command("view 0 45"), "ok view h=0 v=45");
    const std::string canvas = paintLaunched(*editor, "paint 400x300");
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readWholeFile(canvas + ".runs"), "0\n0\n");
    const std::string status = editor->command("status");
    EXPECT_EQ(field(status, "pitch"), "90");
    EXPECT_EQ(field(status, "heading"), "0");
    expectViewWithMark(*readPicture(canvas + ".work.bmp"),
                       *render(panorama, 0.0f, halfPi, {400, 300}), 0.0f, halfPi);
}

TEST_F(EndToEndTest, ActivateShowsTheEditorAndPaintSendsTheViewIntoTheWaitingRun) {
    const std::string panorama = makePanorama(256);
    usePainter(run("HalvorenActivate"));
    auto editor = serve({panorama});
    const std::string canvas = paintLaunched(*editor, "paint 300x200");
    ASSERT_TRUE(editor->waitFor("event raise"));
    ASSERT_TRUE(editor->waitFor("event redraw"));
    EXPECT_EQ(editor->command("view 90 -20"), "ok view h=90 v=-20");
    EXPECT_EQ(editor->command("paint"), "ok sent");
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readWholeFile(canvas + ".runs"), "0\n");
    const float heading = -90.0f * degreesToRadians;
    const float pitch = -20.0f * degreesToRadians;
    expectViewWithMark(*readPicture(canvas + ".work.bmp"),
                       *render(panorama, heading, pitch, {300, 200}), heading, pitch);
}

TEST_F(EndToEndTest, CanvasSavedBeforeThePaintProgramEndsIsPaintedBack) {
    const std::string panorama = makePanorama(256);
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        fs::remove(folder / "gate");
        const std::string gate = makeFifo("gate");
        usePainter("--gate \"" + gate + "\" --stroke 100,80,50,40,0000ff" +
                   (saved ? " --save" : ""));
        auto editor = serve({panorama});
        paintLaunched(*editor, "paint 300x200");
        // Still running after the start-up check: the program is the peer, the editor hides.
        EXPECT_NE(field(editor->command("status"), "peer"), "none");
        EXPECT_TRUE(std::count(editor->lines().begin(), editor->lines().end(), "event hide"));
        std::ofstream(gate) << "go\n";
        ASSERT_TRUE(editor->waitFor("event show"));
        EXPECT_EQ(field(editor->command("status"), "modified"), saved ? "1" : "0");
        const std::string result = (folder / "result.wrl").string();
        ASSERT_EQ(editor->command("save " + result + " --to vrml-png"), "ok saved " + result);
        std::unique_ptr<RawImage> view =
            render((folder / "result_FR.png").string(), 0, 0, {300, 200});
        if (saved) {
            expectStroke(*view, 100, 80, 50, 40, 0x0000FF);
        } else {
            EXPECT_TRUE(std::equal(view->pixels, view->pixels + view->byteCount(),
                                   render(panorama, 0, 0, {300, 200})->pixels));
        }
        EXPECT_EQ(editor->command("quit"), "ok quit");
        EXPECT_EQ(editor->finish(), 0);
    }
}

TEST_F(EndToEndTest, AbortInTheHostDuringAnActivateWaitHidesTheEditorAgain) {
    const std::string hold = makeFifo("hold");
    usePainter(run("HalvorenActivate") + " --hold \"" + hold + "\"");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 200x200");
    ASSERT_TRUE(editor->waitFor("event raise"));
    const std::string waiting = editor->command("status");
    const pid_t hostProcess = std::stoi(field(waiting, "peer"));
    EXPECT_EQ(field(waiting, "command"), std::to_string(cmdActivate));
    // The user's cancel key in the host.
    ASSERT_EQ(::kill(hostProcess, SIGINT), 0);
    ASSERT_TRUE(editor->waitFor("event hide"));
    EXPECT_EQ(field(editor->command("status"), "command"), "0");
    std::ofstream(hold) << "go\n";
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(readWholeFile(canvas + ".runs"), "1\n");
}

TEST_F(EndToEndTest, CommandCanvasesReplaceThePanorama) {
    setSetting("TemplatePath", templateFolder);
    const std::string panorama = makePanorama(128);
    const struct {
        std::string painting;
        int faceSide;
        std::string message;
    } cases[] = {
        {"--new-face 512", 512, ""},
        {"--template graded_sky_FR.png", 512, ""},
        {"--template ../templates/graded_sky_FR.png", 128,
         "event message Could not open template \"../templates/graded_sky_FR.png\""},
        {"--template graded_sky", 128, "event message Could not open template \"graded_sky\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.painting);
        usePainter(c.painting + " " + run("HalvorenActivate"));
        auto editor = serve({panorama});
        editor->command("view 30 10");
        paintLaunched(*editor, "paint 200x100");
        // The editor comes to the front, with the new panorama shown from the front.
        ASSERT_TRUE(editor->waitFor("event raise"));
        if (!c.message.empty()) {
            EXPECT_TRUE(std::count(editor->lines().begin(), editor->lines().end(), c.message));
        }
        EXPECT_EQ(field(editor->command("status"), "heading"), c.faceSide == 128 ? "30" : "0");
        EXPECT_EQ(editor->command("paint"), "ok sent");
        ASSERT_TRUE(editor->waitFor("event show"));
        const std::string result = (folder / "result.wrl").string();
        ASSERT_EQ(editor->command("save " + result + " --to vrml-png"), "ok saved " + result);
        EXPECT_EQ(faceSide((folder / "result_FR.png").string()), c.faceSide);
        EXPECT_EQ(editor->command("quit"), "ok quit");
    }
}

TEST_F(EndToEndTest, SecondServeIsRefused) {
    auto first = serve({});
    ServeProcess second({"serve"});
    EXPECT_EQ(second.finish(), 1);
    ASSERT_FALSE(second.lines().empty());
    EXPECT_EQ(second.lines()[0].rfind("event message Halvoren is already running.\\n\\n", 0), 0u)
        << second.lines()[0];
    EXPECT_EQ(first->command("quit"), "ok quit");
}

TEST_F(EndToEndTest, TerminationEndsAsClosingTheWindowWould) {
    const std::string hold = makeFifo("hold");
    usePainter(run("HalvorenActivate") + " --hold \"" + hold + "\"");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 100x100");
    ASSERT_TRUE(editor->waitFor("event raise"));
    editor->signal(SIGTERM);
    EXPECT_EQ(editor->finish(), 0);
    // The canvas file is gone and the waiting run was cancelled.
    EXPECT_FALSE(fs::exists(canvas));
    // Opening the hold waits for the painter to reach it, after its run was told.
    std::ofstream(hold) << "go\n";
    EXPECT_EQ(readWholeFile(canvas + ".runs"), "1\n");
}

TEST_F(EndToEndTest, ServeTellsADamagedFaceAndSavesNothingOverIt) {
    const std::string panorama = makePanorama(32);
    const fs::path back = folder / "pano_BK.png";
    fs::resize_file(back, fs::file_size(back) / 2);
    const std::string before = readWholeFile(back);
    ServeProcess editor({"serve", panorama});
    ASSERT_TRUE(editor.waitFor("event show"));
    const std::string told = editor.waitForLine(
        [](const std::string& line) { return line.starts_with("event message "); });
    EXPECT_NE(told.find("pano_BK.png: not read, its face is white"), std::string::npos) << told;
    // The question before saving over it is answered No, as serve answers every question.
    const std::string answer =
        editor.command("save " + (folder / "pano.wrl").string() + " --to vrml-png");
    EXPECT_EQ(answer, "error " + (folder / "pano.wrl").string() + " was not saved");
    EXPECT_EQ(readWholeFile(back), before);
    EXPECT_EQ(editor.command("quit"), "ok quit");
}

// serve takes undo and redo: the paint a run brought back is taken back, the panorama saved
// then is the one opened, and redo brings the paint again.
TEST_F(EndToEndTest, UndoAndRedoTakeBackThePaintOfARunAndBringItAgain) {
    const std::string panorama = makePanorama(256);
    usePainter("--stroke 380,280,40,40,ff0000 " + run("HalvorenLeft"));
    auto editor = serve({panorama});
    EXPECT_EQ(editor->command("undo"), "error nothing to undo");
    paintLaunched(*editor, "paint 800x600");
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(field(editor->command("status"), "modified"), "1");

    EXPECT_EQ(editor->command("undo"), "ok undone Paint");
    EXPECT_EQ(field(editor->command("status"), "modified"), "0");
    const std::string undone = (folder / "undone.wrl").string();
    ASSERT_EQ(editor->command("save " + undone + " --to vrml-png"), "ok saved " + undone);
    // The view of the stroke shows the panorama as it was opened.
    const auto original = render(panorama, 0.0f, 0.0f, {800, 600});
    const auto afterUndo = render((folder / "undone_FR.png").string(), 0.0f, 0.0f, {800, 600});
    for (int y = 0; y < original->height; ++y) {
        ASSERT_TRUE(
            std::equal(original->row(y), original->row(y) + 3 * original->width, afterUndo->row(y)))
            << "row " << y;
    }

    EXPECT_EQ(editor->command("redo"), "ok redone Paint");
    EXPECT_EQ(editor->command("redo"), "error nothing to redo");
    EXPECT_EQ(field(editor->command("status"), "modified"), "1");
    const std::string redone = (folder / "redone.wrl").string();
    ASSERT_EQ(editor->command("save " + redone + " --to vrml-png"), "ok saved " + redone);
    expectStroke(*render((folder / "redone_FR.png").string(), 0.0f, 0.0f, {800, 600}), 380, 280, 40,
                 40, 0xFF0000);
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

// serve's exposure: refused for an 8-bit panorama, whose title names none, and for words
// that are no exposure.
TEST_F(EndToEndTest, ServeTakesNoExposureForAnEightBitPanorama) {
    auto editor = serve({makePanorama(32)});
    for (const char* wrong : {"exposure", "exposure bright", "exposure 21", "exposure 1 sepia",
                              "exposure 1 clip more", "exposure nan"}) {
        EXPECT_EQ(editor->command(wrong),
                  "error usage: exposure STOPS [clip|filmic] (stops -20 to 20)")
            << wrong;
    }
    EXPECT_EQ(editor->command("exposure 1.5 filmic"),
              "error the panorama has 8-bit faces, which are shown as they are");
    editor->clearLines();
    EXPECT_EQ(editor->command("view 90 0"), "ok view h=90 v=0");
    EXPECT_TRUE(std::count(editor->lines().begin(), editor->lines().end(),
                           "event title pano [h=90\u00B0 v=0\u00B0] - Halvoren"));
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

// A float panorama through serve and the real Left plug-in over the 8-bit link: the canvas
// shows the view through the exposure, the stroke comes back as the light that shows as it
// there, light above white is kept exactly where nobody painted, and the turned view the run
// receives next is shown through the exposure too.
TEST_F(EndToEndTest, LeftOnAFloatPanoramaPaintsThroughTheExposureAndKeepsTheRestsLight) {
    constexpr float light = 3.0f; // above white at 0 EV
    PaintedSixImage sky({256, 256}, {256, 256}, PixelFormat::rgbFloat32);
    for (const CubeFace face : allCubeFaces) {
        const FaceWriter rows(sky.face(face));
        for (int y = 0; y < rows.height(); ++y) {
            std::fill_n(reinterpret_cast<float*>(rows.row(y)), 3 * rows.width(), light);
        }
    }
    const int unityExr = standardFileTypes().findSaveId("unity-exr");
    ASSERT_GE(unityExr, 0);
    const std::string opened = (folder / "sky_Front.exr").string();
    ASSERT_TRUE(sky.setFileName(opened));
    sky.setSaveType(unityExr);
    writeToFile(sky, prompts);

    usePainter("--stroke 380,280,40,40,ff0000 " + run("HalvorenLeft"));
    auto editor = serve({opened});
    // The title says the exposure of a float panorama.
    const auto titled = [&](const std::string& end) {
        return std::any_of(editor->lines().begin(), editor->lines().end(), [&](const auto& line) {
            return line.starts_with("event title sky") && line.ends_with(end);
        });
    };
    EXPECT_TRUE(titled("] 0 EV - Halvoren"));
    const Exposure exposure{-2.0f};
    EXPECT_EQ(field(editor->command("status"), "format"), "float");
    EXPECT_EQ(editor->command("exposure -2"), "ok exposure -2 EV");
    EXPECT_TRUE(titled("] -2 EV - Halvoren"));
    const std::string status = editor->command("status");
    EXPECT_EQ(field(status, "exposure"), "-2");
    EXPECT_EQ(field(status, "tone"), "clip");
    const std::string canvas = paintLaunched(*editor, "paint 800x600");
    ASSERT_TRUE(editor->waitFor("event show"));
    const std::string saved = (folder / "painted_Front.exr").string();
    ASSERT_EQ(editor->command("save " + saved + " --to unity-exr"), "ok saved " + saved);
    EXPECT_EQ(editor->command("quit"), "ok quit");

    // The turned view the run received, away from the stroke, at the exposure.
    const std::unique_ptr<RawImage> turned = readPicture(canvas + ".work.bmp");
    const std::uint8_t shown = shownByte(light, exposure);
    EXPECT_EQ(pixelOf(*turned, 10, 10), std::uint32_t(shown) * 0x010101u);
    EXPECT_EQ(pixelOf(*turned, 790, 590), std::uint32_t(shown) * 0x010101u);

    // One face holds the stroke at its middle; every other pixel of every face keeps its light.
    PaintedSixImage painted;
    readFromFile(painted, prompts, -1, saved);
    ASSERT_TRUE(painted.highDynamicRange());
    const ShownToLinear back(exposure);
    const std::array<float, 3> stroke{back[255], back[0], back[0]};
    const std::array<float, 3> kept{light, light, light};
    int strokeFaces = 0;
    for (const CubeFace face : allCubeFaces) {
        const FaceReader rows(painted.face(face));
        const auto at = [&](int x, int y) {
            std::array<float, 3> rgb{};
            std::memcpy(rgb.data(), rows.pixel(x, y), sizeof rgb);
            return rgb;
        };
        if (at(128, 128) == stroke) {
            ++strokeFaces;
            continue;
        }
        int changed = 0;
        for (int y = 0; y < rows.height(); ++y) {
            for (int x = 0; x < rows.width(); ++x) {
                changed += at(x, y) != kept;
            }
        }
        EXPECT_EQ(changed, 0) << int(face);
    }
    EXPECT_EQ(strokeFaces, 1);
}
