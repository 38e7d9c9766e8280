// The program's start as a person waits for it: from making the window to its first full
// frame of the default panorama, and from the Choose size dialog's OK to the paint program's
// start. Needs an X server (tests/support/run-with-xvfb runs it under a private one).
#include "editor/app/editor_application.h"
#include "halvoren_editor_resources.h"
#include "platform/message_sink.h"
#include "platform/module_resources.h"
#include "platform/settings_store.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Settings, temporary files and the link of the benchmark's own.
struct BenchSetting {
    BenchSetting() {
        static int count = 0;
        folder = fs::temp_directory_path() / ("halvoren-start-bench-" + std::to_string(::getpid()) +
                                              "-" + std::to_string(++count));
        fs::create_directories(folder / "machine/Ortlan/Halvoren");
        fs::create_directories(folder / "tmp");
        std::ofstream(folder / "machine/Ortlan/Halvoren/settings.json")
            << R"({"DefaultFile": ")" << HALVOREN_SOURCE_DIR
            << R"(/tools/panoramas/default/halvoren_sky_FR.png"})";
        ::setenv("HALVOREN_CONFIG_DIRS", (folder / "machine").c_str(), 1);
        ::setenv("HALVOREN_CONFIG_HOME", (folder / "user").c_str(), 1);
        ::setenv("HALVOREN_STATE_HOME", (folder / "state").c_str(), 1);
        ::setenv("HALVOREN_LINK_NAME", ("HalvorenBench" + std::to_string(::getpid())).c_str(), 1);
        if (const char* old = std::getenv("TMPDIR")) {
            oldTemporaryFolder = old;
        }
        ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        setMessageSink([](const Message& message) { return message.defaultAnswer; });
    }
    ~BenchSetting() {
        if (oldTemporaryFolder.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", oldTemporaryFolder.c_str(), 1);
        }
        fs::remove_all(folder);
    }
    std::string oldTemporaryFolder;
    fs::path folder;
};

void waitUntil(const std::function<bool()>& condition) {
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void BM_StartToFirstFullFrame(benchmark::State& state) {
    const BenchSetting setting;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        EditorApplication editor;
        const std::vector<std::string> tokens{"halvoren"};
        if (editor.start(tokens) != 0) {
            state.SkipWithError("the editor did not start");
            return;
        }
        waitUntil([&editor] { return editor.window().view().lastFrameFullResolution(); });
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        editor.end();
    }
}
BENCHMARK(BM_StartToFirstFullFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PaintThisViewToProgramStart(benchmark::State& state) {
    const BenchSetting setting;
    const fs::path started = setting.folder / "started";
    const fs::path script = setting.folder / "paint";
    // The paint program notes the time it runs at, then waits to be stopped.
    std::ofstream(script) << "#!/bin/sh\ndate +%s%N > \"" << started.string()
                          << "\"\nexec sleep 300\n";
    fs::permissions(script, fs::perms::owner_all);
    writeSettingString("PaintApp", script.string());
    EditorApplication editor;
    const std::vector<std::string> tokens{"halvoren"};
    if (editor.start(tokens) != 0) {
        state.SkipWithError("the editor did not start");
        return;
    }
    for (auto _ : state) {
        fs::remove(started);
        editor.window().showNormal();
        std::int64_t okAt = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                answer.stop();
                okAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
                QTest::keyClick(dialog, Qt::Key_Return);
            }
        });
        answer.start(5);
        editor.window().menus().action(EditorCommand::PaintThisView)->trigger();
        waitUntil([&] { return fs::exists(started) && fs::file_size(started) > 0; });
        std::int64_t startedAt = 0;
        std::ifstream(started) >> startedAt;
        state.SetIterationTime(double(startedAt - okAt) * 1e-9);
        waitUntil([&editor] { return !editor.loop().launchCheckPending(); });
        ::kill(editor.engine().recordedPeer(), SIGTERM);
    }
    editor.end();
}
BENCHMARK(BM_PaintThisViewToProgramStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fputs("bench_editor_start: needs an X server; run it through "
                   "tests/support/run-with-xvfb\n",
                   stderr);
        return 0;
    }
    QApplication application(argc, argv);
    setModuleResources(&editorResources());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
