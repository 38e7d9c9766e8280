// One whole shift exchange through real processes: halvoren-filterhost starts, reads the
// canvas file, runs HalvorenLeft, which sends the canvas tile by tile to the editor (played
// here through the link) and receives the turned view, and the host writes the result.
#include "link/canvas_mark.h"
#include "tests/plugins/host_process.h"
#include "tests/plugins/test_editor.h"
#include "tools/filterhost/host_picture.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

void shiftExchange(benchmark::State& state) {
    useOwnLinkName();
    const IntSize size{int(state.range(0)), int(state.range(0))};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("halvoren-bench-shift-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "canvas.bmp").string();
    const std::string output = (folder / "turned.bmp").string();
    HostImage canvas = patternCanvas(size, 1);
    setCorners(canvas, canvasMark(0.0f, 0.0f));
    writeHostPicture(input, *pictureFormatOfFile(input), canvas);
    const HostImage view = patternCanvas(size, 2);

    for (auto _ : state) {
        // An editor of its own for every host: the editor keeps the first paint program it
        // met as its peer, and every host here is a new process.
        TestEditor editor;
        editor.handOver(0.0f, 0.0f, size);
        HostProcess host({pluginFile("HalvorenLeft"), input, output});
        editor.watch(host.processDescriptor());
        ReceivedCanvas received;
        if (!editor.receiveCanvas(received) || !editor.sendView(view, 0.0f, 0.0f) ||
            host.finish() != 0) {
            std::fprintf(stderr, "%s", host.standardError().c_str());
            state.SkipWithError("the exchange failed");
            break;
        }
    }
    // Both directions of the canvas.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * size.width * size.height * 3);
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(shiftExchange)
    ->Arg(512)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
