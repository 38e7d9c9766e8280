// Krita with its window on the test's X server, already running when Paint this view starts
// another krita: the canvas goes to the running Krita, the editor minimises, and the Halvoren
// menu, driven by real key presses, turns the view. The plug-in is installed as a user
// installs it, by halvoren-krita-install.
#include "platform/child_process.h"
#include "tests/editor/end_to_end_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

class KritaWindowTest : public ServeTest {
protected:
    void SetUp() override {
        // Krita finds its running copy through a socket in the temporary folder, whose path
        // must be short. The runtime folder stays the test's: the link lives there.
        char runtime[] = "/tmp/halvoren-krita-XXXXXX";
        ASSERT_NE(mkdtemp(runtime), nullptr);
        runtimeFolder = runtime;
        home = folder / "krita-home";
        fs::create_directories(home);
        const std::string environment = "export HOME=\"" + home.string() + "\" XDG_CONFIG_HOME=\"" +
                                        home.string() + "/.config\" XDG_DATA_HOME=\"" +
                                        home.string() + "/.local/share\" XDG_CACHE_HOME=\"" +
                                        home.string() + "/.cache\" TMPDIR=\"" +
                                        runtimeFolder.string() + "\" ASAN_OPTIONS=detect_leaks=0\n";
        installer = writeScript("install", environment + "exec \"" HALVOREN_KRITA_INSTALLER "\"");
        krita = writeScript("krita", environment + "exec \"" HALVOREN_KRITA
                                                   "\" --nosplash \"$1\" > \"$1.krita.log\" 2>&1");
        const fs::path filters = folder / "filters";
        fs::create_directories(filters);
        fs::copy_file(builtPlugin("HalvorenLeft"), filters / "HalvorenLeft.8bf");
        setSetting("PluginPath", filters.string());
        setSetting("PaintApp", krita);
    }
    void TearDown() override {
        if (running.valid()) {
            ::kill(running.processId(), SIGKILL);
            running.waitForEnd(30'000);
            running.collect();
        }
        fs::remove_all(runtimeFolder);
    }

    static int shell(const std::string& command) { return std::system(command.c_str()); }

    // The id of Krita's window whose title names the file, once it is there.
    std::string windowShowing(const std::string& file) {
        const std::string name = fs::path(file).filename().string();
        const fs::path found = folder / "window.id";
        const std::string list =
            "xdotool search --name '" + name + "' > '" + found.string() + "' 2>/dev/null";
        for (int i = 0; i < 1200; ++i) {
            if (shell(list) == 0) {
                const std::string ids = readWholeFile(found);
                return ids.substr(0, ids.find('\n'));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    fs::path home;
    fs::path runtimeFolder;
    std::string installer;
    std::string krita;
    ChildProcess running;
};

} // namespace

TEST_F(KritaWindowTest, ARunningKritaTakesTheCanvasAndItsMenuTurnsTheView) {
    ASSERT_EQ(shell("\"" + installer + "\" > '" + (folder / "install.log").string() + "'"), 0);
    EXPECT_NE(readWholeFile(home / ".config" / "kritarc").find("[python]\nenable_halvoren=true"),
              std::string::npos);

    const std::string first = (folder / "first.bmp").string();
    auto picture = std::make_unique<RawImage>(IntSize{64, 64});
    writePicture(first, *picture);
    int error = 0;
    running = ChildProcess::spawn({krita, first}, error);
    ASSERT_TRUE(running.valid());
    ASSERT_FALSE(windowShowing(first).empty()) << readWholeFile(first + ".krita.log");

    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 400x300");
    // The krita started hands the canvas to the running one and ends. Ended within the
    // start-up check, it is no peer and the editor minimises; ended just after it (a busy
    // machine), the editor hides, sees it end, and shows itself again. Either way the editor
    // watches no Krita, and the running one holds the canvas.
    const auto seen = [&editor](const std::string& line) {
        return std::find(editor->lines().begin(), editor->lines().end(), line) !=
               editor->lines().end();
    };
    if (!seen("event minimise")) {
        EXPECT_TRUE(seen("event hide"));
        EXPECT_TRUE(editor->waitFor("event show"));
    }
    EXPECT_EQ(field(editor->command("status"), "peer"), "none");
    const std::string kritaWindow = windowShowing(canvas);
    ASSERT_FALSE(kritaWindow.empty());

    // Halvoren > Rotate Left, by its keys, on the canvas Krita now shows.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(shell("xdotool windowfocus " + kritaWindow + " key --delay 300 alt+a Return"), 0);
    const std::string turned = editor->waitForLine(
        [](const std::string& line) { return line.find("h=315") != std::string::npos; });
    EXPECT_NE(turned.find("[h=315° v=0°]"), std::string::npos);
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    shell("/usr/bin/python3 -c \"import sys; from PyQt5.QtWidgets import QApplication; "
          "app = QApplication(sys.argv); app.primaryScreen().grabWindow(0).save('" +
          std::string(HALVOREN_TEST_BINARY_DIR) + "/krita-window.png')\"");
    EXPECT_EQ(editor->command("quit"), "ok quit");
}
