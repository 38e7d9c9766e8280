// The filters inside the real GIMP: halvoren-cli serve holds a test panorama, its paint
// program is GIMP in batch mode with a private GIMP folder and home, where a Script-Fu script
// opens the canvas, paints with GIMP's own procedures, runs a filter through the procedure
// halvoren-gimp registered for it and saves what GIMP then holds.
#include "base/angles.h"
#include "tests/editor/end_to_end_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class GimpTest : public ServeTest {
protected:
    GimpTest() {
        // GIMP sets up a folder of its own on its first start; the plug-in comes after.
        gimpScript_ = writeScript(
            "run-gimp",
            "export HOME=\"" + (folder / "home").string() + "\" GIMP2_DIRECTORY=\"" +
                (folder / "gimp-folder").string() +
                "\"\n"
                "export XDG_CONFIG_HOME=\"$HOME/.config\" XDG_CACHE_HOME=\"$HOME/.cache\" "
                "XDG_DATA_HOME=\"$HOME/.local/share\" ASAN_OPTIONS=detect_leaks=0\n"
                "exec \"" HALVOREN_GIMP_CONSOLE "\" -i -d -f --batch-interpreter "
                "plug-in-script-fu-eval \"$@\" -b '(gimp-quit 0)'");
        fs::create_directories(folder / "home");
        int error = 0;
        ChildProcess setUp = ChildProcess::spawn({gimpScript_, "-b", "(gimp-quit 0)"}, error);
        EXPECT_TRUE(setUp.valid());
        while (setUp.valid() && !setUp.waitForEnd(60'000)) {
        }
        setUp.collect();
        const fs::path plugInFolder = folder / "gimp-folder" / "plug-ins" / "halvoren-gimp";
        fs::create_directories(plugInFolder);
        fs::create_symlink(HALVOREN_GIMP_PLUGIN, plugInFolder / "halvoren-gimp");

        // Halvoren's plug-in folder, as Preferences fill it, with a damaged file beside.
        const fs::path filters = folder / "filters";
        fs::create_directories(filters);
        for (const char* name :
             {"HalvorenLeft", "HalvorenRight", "HalvorenUp", "HalvorenDown", "HalvorenActivate"}) {
            fs::copy_file(builtPlugin(name), filters / (std::string(name) + ".8bf"));
        }
        std::ofstream(filters / "Damaged.8bf") << "\x7f"
                                                  "ELF but nothing more";
        setSetting("PluginPath", filters.string());
    }

    // GIMP as the paint program: it runs the Script-Fu body with `canvas` bound to the canvas
    // file's name, `image` and `drawable` to the canvas opened in GIMP, then saves what it
    // holds as CANVAS.gimp.bmp; its output goes to CANVAS.gimp.log.
    void useGimp(const std::string& body) {
        const fs::path script = folder / "paint.scm";
        std::ofstream(script)
            << "(define (paint-block image drawable x y w h colour)\n"
               "  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE x y w h)\n"
               "  (gimp-context-set-foreground colour)\n"
               "  (gimp-drawable-edit-fill drawable FILL-FOREGROUND)\n"
               "  (gimp-selection-none image))\n"
               "(define (paint-canvas canvas)\n"
               "  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE canvas canvas)))\n"
               "         (drawable (car (gimp-image-get-active-drawable image))))\n"
            << body
            << "\n"
               "    (let ((result (string-append canvas \".gimp.bmp\")))\n"
               "      (file-bmp-save RUN-NONINTERACTIVE image\n"
               "        (car (gimp-image-get-active-drawable image)) result result))\n"
               "    (gimp-image-delete image)))\n";
        // Each batch command is a Script-Fu run of its own: loading and painting are one.
        setSetting(
            "PaintApp",
            writeScript("paint", "exec \"" + gimpScript_ + "\" -b \"(begin (load \\\"" +
                                     script.string() +
                                     "\\\") (paint-canvas \\\"$1\\\"))\" > \"$1.gimp.log\" 2>&1"));
    }

    // Runs Paint this view on a canvas of that size and waits for GIMP to end.
    std::string paintInGimp(ServeProcess& editor, const std::string& size) {
        const std::string canvas = paintLaunched(editor, "paint " + size);
        EXPECT_TRUE(editor.waitFor("event show"));
        return canvas;
    }

    // The panorama serve holds now, saved; the name of its front face.
    std::string saved(ServeProcess& editor) {
        const std::string result = (folder / "result.wrl").string();
        EXPECT_EQ(editor.command("save " + result + " --to vrml-png"), "ok saved " + result);
        return (folder / "result_FR.png").string();
    }

private:
    std::string gimpScript_;
};

} // namespace

TEST_F(GimpTest, LeftInGimpPaintsTheBlockBackAndGimpHoldsTheTurnedView) {
    const std::string panorama = makePanorama(256);
    useGimp("(paint-block image drawable 180 120 40 30 '(255 0 0))\n"
            "(plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1005)");
    auto editor = serve({panorama});
    const std::string canvas = paintInGimp(*editor, "400x300");
    const std::string log = readText(canvas + ".gimp.log");
    EXPECT_NE(log.find("halvoren-gimp: skipped Damaged.8bf: the file is not a 64-bit library or "
                       "is damaged"),
              std::string::npos)
        << log;
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");

    const std::string front = saved(*editor);
    expectStroke(*render(front, 0.0f, 0.0f, {400, 300}), 180, 120, 40, 30, 0xFF0000);
    const float heading = 45.0f * degreesToRadians;
    expectViewWithMark(*readPicture(canvas + ".gimp.bmp"),
                       *render(front, heading, 0.0f, {400, 300}), heading, 0.0f);
    EXPECT_EQ(editor->command("quit"), "ok quit");
    EXPECT_EQ(editor->finish(), 0);
}

TEST_F(GimpTest, ACanvasWithoutTheMarkIsSentOrKeptAsTheAnswerSays) {
    const std::string panorama = makePanorama(256);
    // Corners painted over, and a block that must not reach the faces.
    const std::string painting = "(paint-block image drawable 0 0 400 2 '(0 0 255))\n"
                                 "(paint-block image drawable 0 298 400 2 '(0 0 255))\n"
                                 "(paint-block image drawable 180 120 40 30 '(255 0 0))\n";
    const struct {
        int answer;
        const char* heading;
    } cases[] = {{1004, "315"}, {1005, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        useGimp(painting + "(catch #f (plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image " +
                "drawable " + std::to_string(c.answer) + "))");
        auto editor = serve({panorama});
        const std::string canvas = paintInGimp(*editor, "400x300");
        EXPECT_NE(readText(canvas + ".gimp.log").find("Watermark Mismatch: This doesn't look like"),
                  std::string::npos);
        EXPECT_EQ(field(editor->command("status"), "heading"), c.heading);
        const std::string front = saved(*editor);
        // The faces are untouched.
        const std::unique_ptr<RawImage> view = render(front, 0.0f, 0.0f, {400, 300});
        const std::unique_ptr<RawImage> before = render(panorama, 0.0f, 0.0f, {400, 300});
        EXPECT_TRUE(std::equal(view->pixels, view->pixels + view->byteCount(), before->pixels));
        const std::unique_ptr<RawImage> held = readPicture(canvas + ".gimp.bmp");
        if (c.answer == 1004) {
            const float heading = 45.0f * degreesToRadians;
            expectViewWithMark(*held, *render(front, heading, 0.0f, {400, 300}), heading, 0.0f);
        } else {
            // Cancelled: GIMP still holds what was painted.
            expectStroke(*held, 180, 120, 40, 30, 0xFF0000);
            EXPECT_EQ(pixelOf(*held, 0, 0), 0x0000FFu);
        }
        EXPECT_EQ(editor->command("quit"), "ok quit");
        EXPECT_EQ(editor->finish(), 0);
    }
}

TEST_F(GimpTest, AGreyDrawableIsRefusedWithAClearMessage) {
    useGimp("(gimp-image-convert-grayscale image)\n"
            "(catch #f (plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1003))");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintInGimp(*editor, "200x100");
    EXPECT_NE(readText(canvas + ".gimp.log")
                  .find("The Halvoren filters work on RGB pictures only. Convert the picture "
                        "with Image > Mode > RGB, then run the filter again."),
              std::string::npos)
        << readText(canvas + ".gimp.log");
    EXPECT_EQ(field(editor->command("status"), "heading"), "0");
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

TEST_F(GimpTest, GimpClosingDuringAnActivateWaitEndsTheRunAndHidesTheEditorAgain) {
    useGimp("(catch #f (plug-in-halvoren-launch-halvoren RUN-NONINTERACTIVE image drawable "
            "1005))");
    auto editor = serve({makePanorama(128)});
    paintLaunched(*editor, "paint 200x100");
    ASSERT_TRUE(editor->waitFor("event raise"));
    const std::string waiting = editor->command("status");
    EXPECT_EQ(field(waiting, "command"), "20");
    // The run's process is halvoren-gimp; GIMP, its parent, is closed under it.
    const pid_t plugIn = std::stoi(field(waiting, "peer"));
    std::istringstream stat(readText("/proc/" + std::to_string(plugIn) + "/stat"));
    std::string pid, name, state;
    pid_t gimp = 0;
    stat >> pid >> name >> state >> gimp;
    ASSERT_GT(gimp, 1);
    editor->clearLines();
    ASSERT_EQ(::kill(gimp, SIGTERM), 0);
    // The run cancelled from the plug-in's side hides the editor; GIMP's end shows it again,
    // in either order.
    bool hidden = false;
    bool shown = false;
    editor->waitForLine([&hidden, &shown](const std::string& line) {
        hidden = hidden || line == "event hide";
        shown = shown || line == "event show";
        return hidden && shown;
    });
    EXPECT_TRUE(hidden);
    EXPECT_EQ(field(editor->command("status"), "command"), "0");
    EXPECT_EQ(editor->command("quit"), "ok quit");
}
