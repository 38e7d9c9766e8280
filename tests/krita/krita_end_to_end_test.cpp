// The Krita plug-in inside the real Krita: halvoren-cli serve holds a test panorama, its
// paint program is kritarunner (offscreen, a private home), whose script opens the canvas,
// paints a block on a layer of its own and runs a filter through the plug-in's own code,
// which runs halvoren-filterhost on the picture's pixels.
#include "base/angles.h"
#include "platform/child_process.h"
#include "tests/editor/end_to_end_fixture.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Whether CI is meant to have Krita: it is among the packages CI installs.
bool kritaExpected() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr || std::string(ci) != "true") {
        return false;
    }
    std::ifstream packages(std::string(HALVOREN_SOURCE_DIR) + "/.ci/packages");
    std::string line;
    while (std::getline(packages, line)) {
        if (line == "krita") {
            return true;
        }
    }
    return false;
}

// Tests choose an action with useKrita, start the editor with serve, and read what the painter
// script left beside the canvas file: .krita.json, .krita.log, .krita.pid and .krita.view.raw. The
// settings are written before serve in each test. Where Krita is absent the tests skip, except on
// a CI machine whose package list names it, where they fail.
class KritaTest : public ServeTest {
protected:
    void SetUp() override {
        if (std::string(HALVOREN_KRITARUNNER).empty() || !fs::exists(HALVOREN_KRITARUNNER)) {
            if (kritaExpected()) {
                FAIL() << "kritarunner is missing, but .ci/packages installs Krita";
            }
            GTEST_SKIP() << "Krita (kritarunner) is not installed: apt-get install krita "
                            "python3-pyqt5";
        }
        filters = folder / "filters";
        fs::create_directories(filters);
        // The plug-ins are copied under the .8bf extension into a folder of the test's own, so a
        // test can remove or damage one without touching the build.
        for (const char* name :
             {"HalvorenLeft", "HalvorenRight", "HalvorenUp", "HalvorenDown", "HalvorenActivate"}) {
            fs::copy_file(builtPlugin(name), filters / (std::string(name) + ".8bf"));
        }
        setSetting("PluginPath", filters.string());
    }

    // Krita as the paint program: the painter script does the action on the canvas.
    void useKrita(const std::string& action, int answer = 1005) {
        // HOME and the XDG folders all lie under this one, so the user's own Krita settings stay
        // out of the run. The script gets the canvas path as $1, and exec puts kritarunner in the
        // place of the shell. The action stands in single quotes, so it may hold spaces but no
        // single quote.
        const fs::path home = folder / "krita-home";
        fs::create_directories(home);
        setSetting(
            "PaintApp",
            writeScript("paint",
                        "export HOME=\"" + home.string() + "\" XDG_CONFIG_HOME=\"" + home.string() +
                            "/.config\" XDG_DATA_HOME=\"" + home.string() +
                            "/.local/share\" XDG_CACHE_HOME=\"" + home.string() +
                            "/.cache\" QT_QPA_PLATFORM=offscreen "
                            "PYTHONPATH=\"" HALVOREN_KRITA_PAINTER ":" HALVOREN_KRITA_PLUGIN
                            "\" ASAN_OPTIONS=detect_leaks=0\n"
                            "exec \"" HALVOREN_KRITARUNNER "\" -s krita_painter -f paint \"$1\" '" +
                            action + "' " + std::to_string(answer) + " > \"$1.krita.log\" 2>&1"));
    }

    // Paint this view in Krita; waits until Krita has ended.
    std::string paintInKrita(ServeProcess& editor, const std::string& size) {
        // Krita's end shows the editor again, so after this event the painter script has written
        // its files. A test that must act while Krita is still open calls paintLaunched itself
        // instead.
        const std::string canvas = paintLaunched(editor, "paint " + size);
        EXPECT_TRUE(editor.waitFor("event show")) << readWholeFile(canvas + ".krita.log");
        return canvas;
    }

    // Without a file the failure is recorded together with Krita's log, and an empty object comes
    // back, which said turns into empty text.
    nlohmann::json held(const std::string& canvas) {
        std::ifstream in(canvas + ".krita.json");
        if (!in) {
            ADD_FAILURE() << "Krita wrote nothing: " << readWholeFile(canvas + ".krita.log");
            return nlohmann::json::object();
        }
        return nlohmann::json::parse(in);
    }

    // Krita's top layer as a picture.
    static std::unique_ptr<RawImage> topLayer(const std::string& canvas, IntSize size) {
        // The file has four bytes per pixel, 400 x 300 making 480000, and its first row goes to
        // the highest row of the RawImage, here 299. The fourth byte of each pixel is dropped. A
        // wrong length is recorded as a failure, but a picture still comes back, so callers may
        // dereference the result without a check.
        const std::string bytes = readWholeFile(canvas + ".krita.view.raw");
        auto picture = std::make_unique<RawImage>(size);
        if (bytes.size() != std::size_t(size.width) * std::size_t(size.height) * 4) {
            ADD_FAILURE() << "the top layer holds " << bytes.size() << " bytes";
            return picture;
        }
        for (int y = 0; y < size.height; ++y) {
            std::uint8_t* to = picture->row(size.height - 1 - y);
            for (int x = 0; x < size.width; ++x) {
                const std::size_t from = (std::size_t(y) * std::size_t(size.width) + x) * 4;
                for (int channel = 0; channel < 3; ++channel) {
                    to[x * 3 + channel] = std::uint8_t(bytes[from + std::size_t(channel)]);
                }
            }
        }
        return picture;
    }

    // The export puts its pictures next to result.wrl. The one ending in _FR is returned, which
    // holds the block painted at heading 0.
    std::string saved(ServeProcess& editor) {
        const std::string result = (folder / "result.wrl").string();
        EXPECT_EQ(editor.command("save " + result + " --to vrml-png"), "ok saved " + result);
        return (folder / "result_FR.png").string();
    }

    std::string said(const nlohmann::json& state) {
        std::string text;
        for (const auto& line : state.value("said", nlohmann::json::array())) {
            text += line.get<std::string>() + "\n";
        }
        return text;
    }

    fs::path filters;
};

const IntSize canvasSize{400, 300};

} // namespace

TEST_F(KritaTest, RotateLeftPaintsTheBlockBackAndANewLayerHoldsTheTurnedView) {
    const std::string panorama = makePanorama(256);
    useKrita("Rotate Left");
    auto editor = serve({panorama});
    const std::string canvas = paintInKrita(*editor, "400x300");
    const nlohmann::json state = held(canvas);
    EXPECT_EQ(field(editor->command("status"), "heading"), "315") << said(state);
    // The user's layers stay; the view is a new layer on top, named after it.
    EXPECT_EQ(state["layers"],
              nlohmann::json::parse(R"(["Background", "paint", "View h=315° v=0°"])"))
        << readWholeFile(canvas + ".krita.log");
    EXPECT_EQ(said(state), "started\nended\n");

    const std::string front = saved(*editor);
    expectStroke(*render(front, 0.0f, 0.0f, canvasSize), 180, 120, 40, 30, 0xFF0000);
    // render takes the turned view as +45 degrees where the status and the layer name say 315, so
    // the two count in opposite directions. The layer is compared with a fresh rendering of the
    // saved picture, block included.
    const float heading = 45.0f * degreesToRadians;
    const std::unique_ptr<RawImage> layer = topLayer(canvas, canvasSize);
    expectViewWithMark(*layer, *render(front, heading, 0.0f, canvasSize), heading, 0.0f);
    EXPECT_EQ(editor->command("quit"), "ok quit");
    EXPECT_EQ(editor->finish(), 0);

    // halvoren-filterhost on the same picture, painted the same way, gives the same view.
    setSetting("PaintApp", writeScript("wait", "exec sleep 600"));
    auto second = serve({panorama});
    const std::string file = paintLaunched(*second, "paint 400x300");
    // The paint program that only waits is ended with the test, whatever it finds.
    struct Ended {
        pid_t process;
        ~Ended() { ::kill(process, SIGTERM); }
    } waiting{std::stoi(field(second->command("status"), "peer"))};
    ASSERT_GT(waiting.process, 1);
    std::unique_ptr<RawImage> picture = readPicture(file);
    paintRectangle(*picture, 180, 120, 40, 30, 0xFF0000);
    writePicture(file, *picture);
    const std::string result = (folder / "host-result.bmp").string();
    int error = 0;
    ChildProcess host = ChildProcess::spawn(
        {HALVOREN_FILTERHOST, builtPlugin("HalvorenLeft"), file, result}, error);
    ASSERT_TRUE(host.valid());
    while (!host.waitForEnd(60'000)) {
    }
    EXPECT_EQ(host.collect(), 0);
    const std::unique_ptr<RawImage> expected = readPicture(result);
    // Compares every byte of the layer. A row of 400 pixels is 1200 bytes, already a multiple of
    // four, so rounding rows up to four bytes adds no padding that could differ.
    EXPECT_TRUE(std::equal(layer->pixels, layer->pixels + layer->byteCount(), expected->pixels));
    EXPECT_EQ(second->command("quit"), "ok quit");
}

TEST_F(KritaTest, PicturesTheBridgeDoesNotTakeAreRefusedWithAClearMessage) {
    const struct {
        const char* action;
        const char* message;
    } cases[] = {
        {"U16", "this one is 16-bit integer per channel"},
        {"F32", "this one is 32-bit float per channel"},
        {"GRAYA", "work on RGB pictures; this one is GRAYA"},
    };
    // Each case has its own editor and its own Krita run. The message must name the kind of
    // picture, no view layer may appear and the heading must still be 0, so a refusal changes
    // neither the layers nor the view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        useKrita(c.action);
        auto editor = serve({makePanorama(128)});
        const std::string canvas = paintInKrita(*editor, "200x100");
        const nlohmann::json state = held(canvas);
        EXPECT_NE(said(state).find(c.message), std::string::npos) << said(state);
        EXPECT_EQ(state["layers"], nlohmann::json::parse(R"(["Background", "paint"])"));
        EXPECT_EQ(field(editor->command("status"), "heading"), "0");
        EXPECT_EQ(editor->command("quit"), "ok quit");
        // Ended before the next case's editor takes the link.
        EXPECT_EQ(editor->finish(), 0);
    }
}

TEST_F(KritaTest, AMissingOrDamagedFilterIsNamedAndNoLayerIsLost) {
    fs::remove(filters / "HalvorenLeft.8bf");
    // The literal is split because E is a hexadecimal digit: in one piece the escape would read on
    // as \x7fE. The file starts with the ELF magic but goes on with plain text, so it looks like a
    // module and cannot be loaded as one.
    std::ofstream(filters / "HalvorenLeft-copy.8bf") << "\x7f"
                                                        "ELF but nothing more";
    useKrita("Rotate Left");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintInKrita(*editor, "200x100");
    const nlohmann::json state = held(canvas);
    const std::string text = said(state);
    // The expected text stops after the colon and leaves the reason for the damaged file open. The
    // four intact filters must not be listed between the folder and that file.
    EXPECT_NE(text.find("Rotate Left cannot run:\n\nno filter \"Rotate Left\" in " +
                        filters.string() + "\nHalvorenLeft-copy.8bf: "),
              std::string::npos)
        << text;
    EXPECT_EQ(state["layers"], nlohmann::json::parse(R"(["Background", "paint"])"));
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

TEST_F(KritaTest, TheEditorQuittingDuringALaunchWaitIsSaidAndNoLayerComes) {
    useKrita("Launch Halvoren...");
    auto editor = serve({makePanorama(128)});
    // paintInKrita would wait until Krita has ended. Here the editor has to quit while the launch
    // is still waiting, which event raise shows.
    const std::string canvas = paintLaunched(*editor, "paint 200x100");
    ASSERT_TRUE(editor->waitFor("event raise")) << readWholeFile(canvas + ".krita.log");
    EXPECT_EQ(editor->command("quit"), "ok quit");
    EXPECT_EQ(editor->finish(), 0);
    // Krita goes on after the wait ended; it writes what it holds and ends.
    waitUntil([&] { return fs::exists(canvas + ".krita.json"); }, std::chrono::seconds(60));
    const nlohmann::json state = held(canvas);
    EXPECT_NE(said(state).find("Launch Halvoren... ended without a view: Halvoren was closed or "
                               "cancelled the run. Your layers are unchanged."),
              std::string::npos)
        << said(state);
    EXPECT_EQ(state["layers"], nlohmann::json::parse(R"(["Background", "paint"])"));
}

TEST_F(KritaTest, KritaEndingDuringALaunchWaitCancelsTheExchange) {
    useKrita("Launch Halvoren...");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 200x100");
    ASSERT_TRUE(editor->waitFor("event raise"));
    const std::string waiting = editor->command("status");
    // The command is 20 while the launch waits and has to fall back to 0 once it is cancelled. The
    // peer at this point is the filter host and not Krita, whose process id comes from the
    // .krita.pid file.
    EXPECT_EQ(field(waiting, "command"), "20");
    const pid_t host = std::stoi(field(waiting, "peer"));
    // Krita dies at once, as in a crash: the host hears its input end.
    const pid_t krita = std::stoi(readWholeFile(canvas + ".krita.pid"));
    // kill with 0 or a negative number signals whole groups of processes, and 1 is the init
    // process, so a number below 2 must not reach it.
    ASSERT_GT(krita, 1);
    // Drops the events received so far, so that the wait below is met only by an event show that
    // follows the kill.
    editor->clearLines();
    ASSERT_EQ(::kill(krita, SIGKILL), 0);
    // Krita's end shows the editor; the host, its input ended, cancels the exchange (the
    // editor hides again only if that comes first, while it still sees Krita running).
    EXPECT_TRUE(editor->waitFor("event show"));
    std::string command;
    waitUntil([&] { return (command = field(editor->command("status"), "command")) == "0"; },
              std::chrono::seconds(10));
    EXPECT_EQ(command, "0");
    // The host ends with its run: no process of it is left running.
    const auto running = [host] {
        // An empty text means the process is gone. In the stat line the state letter follows the
        // name in parentheses, so ") Z " marks a zombie: it has ended and only waits for its
        // parent to collect it, which counts as not running.
        const std::string now = readWholeFile("/proc/" + std::to_string(host) + "/stat");
        return !now.empty() && now.find(") Z ") == std::string::npos;
    };
    EXPECT_TRUE(waitUntil([&] { return !running(); }, std::chrono::seconds(10)));
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

TEST_F(KritaTest, CancelInKritaEndsAWaitThatNoViewWouldEnd) {
    useKrita("cancel");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 200x100");
    // The editor shows itself and would wait for ever for Paint this view.
    ASSERT_TRUE(editor->waitFor("event raise")) << readWholeFile(canvas + ".krita.log");
    // Without this, an event from before the cancel could satisfy the waits for hide and show
    // below.
    editor->clearLines();
    std::ofstream(canvas + ".cancel") << "now";
    // The run cancelled hides the editor again; Krita then ends.
    EXPECT_TRUE(editor->waitFor("event hide"));
    EXPECT_TRUE(editor->waitFor("event show"));
    const nlohmann::json state = held(canvas);
    // A cancel the user asked for is not reported back to the user.
    EXPECT_EQ(said(state), "started\nended\n");
    EXPECT_EQ(state["layers"], nlohmann::json::parse(R"(["Background", "paint"])"));
    EXPECT_EQ(field(editor->command("status"), "command"), "0");
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

// A plain TEST without the fixture: it runs only the installer, with no editor and no check for
// Krita, so it does not skip where Krita is absent.
TEST(KritaInstaller, TurnsThePlugInOnAndLeavesTheRestOfKritasSettings) {
    const fs::path home =
        fs::temp_directory_path() / ("halvoren-krita-install-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "kritarc")
        << "[General]\nTheme=Krita dark\n\n[python]\nenable_other=true\n"
           "enable_halvoren=false\n\n[MainWindow]\nState=AAAA%20==\n";
    const std::string environment = "HOME='" + home.string() + "' XDG_CONFIG_HOME='" +
                                    home.string() + "/.config' XDG_DATA_HOME='" + home.string() +
                                    "/.local/share' ";
    ASSERT_EQ(std::system((environment + "'" HALVOREN_KRITA_INSTALLER "' > /dev/null").c_str()), 0);
    // The whole file is compared: only false became true, while the other plug-in's line, the
    // sections around it and the value AAAA%20== stay as they were.
    EXPECT_EQ(readWholeFile(home / ".config" / "kritarc"),
              "[General]\nTheme=Krita dark\n\n[python]\nenable_other=true\n"
              "enable_halvoren=true\n\n[MainWindow]\nState=AAAA%20==\n");
    const fs::path installed = home / ".local" / "share" / "krita" / "pykrita";
    EXPECT_TRUE(fs::exists(installed / "halvoren.desktop"));
    EXPECT_TRUE(fs::exists(installed / "halvoren" / "host_paths.py"));
    EXPECT_NE(readWholeFile(installed / "halvoren" / "host_paths.py").find(HALVOREN_FILTERHOST),
              std::string::npos);

    // Removal deletes the plug-in's folder but keeps its line in kritarc, set back to false.
    ASSERT_EQ(
        std::system((environment + "'" HALVOREN_KRITA_INSTALLER "' --remove > /dev/null").c_str()),
        0);
    EXPECT_FALSE(fs::exists(installed / "halvoren"));
    EXPECT_NE(readWholeFile(home / ".config" / "kritarc").find("enable_halvoren=false\n"),
              std::string::npos);
    fs::remove_all(home);
}

// paintInKrita returns after Krita has ended, so the picture saved next must already hold the
// block, at heading 0 and in the place where it was painted.
TEST_F(KritaTest, SavingAndClosingInKritaPaintsBack) {
    const std::string panorama = makePanorama(256);
    useKrita("save");
    auto editor = serve({panorama});
    const std::string canvas = paintInKrita(*editor, "400x300");
    const std::string front = saved(*editor);
    expectStroke(*render(front, 0.0f, 0.0f, canvasSize), 180, 120, 40, 30, 0xFF0000);
    EXPECT_EQ(editor->command("quit"), "ok quit");
}
