// One shift exchange as the user runs it, a 1024 x 768 canvas on 1024-pixel faces: the
// plug-in sends its painted canvas, the editor paints it back, turns the view, renders the
// new view and sends it. Timed from the plug-in's start (opening the link) to its finish
// (closing it), with the editor's engine in this thread and the plug-in side in another.
// The paint-back and the render of the shift are also timed alone; what remains of the
// exchange is the transfer of the tiles both ways with the comparison of each.
#include "base/angles.h"
#include "documents/write_to_file.h"
#include "editor/engine/declining_prompts.h"
#include "editor/engine/editor_engine.h"
#include "geometry/nominal_resolution.h"
#include "image_loading/image_loaders.h"
#include "link/tile_iterator.h"
#include "platform/settings_store.h"
#include "tests/support/plugin_exchange.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int faceSide = 1024;
constexpr IntSize canvasSize{1024, 768};

// A window and prompts that nobody sees: the canvas size is always the benchmark's.
class HiddenWindow : public EditorWindow {
public:
    void setTitle(const std::string&) override {}
    void showNormal() override {}
    void hide() override {}
    void minimise() override {}
    void bringToFront() override {}
    void requestRedraw() override {}
    void commandsChanged() override {}
    void resizeForView(IntSize) override {}
    IntSize proposedCanvasSize() const override { return canvasSize; }
    void setBusy(bool) override {}
};

struct FixedPrompts : DecliningPrompts {
    FixedPrompts() { canvasSize = ::canvasSize; }
};

// Settings, temporary files and the link of the benchmark's own, and a panorama of 1024-pixel
// faces that differ from one another.
struct Setting {
    Setting()
        : folder(fs::temp_directory_path() / ("halvoren-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(folder / "tmp");
        ::setenv("HALVOREN_CONFIG_HOME", (folder / "user").c_str(), 1);
        ::setenv("HALVOREN_STATE_HOME", (folder / "state").c_str(), 1);
        ::setenv("HALVOREN_CONFIG_DIRS", (folder / "machine").c_str(), 1);
        ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        ::setenv("HALVOREN_LINK_NAME", ("HalvorenBench" + std::to_string(::getpid())).c_str(), 1);
        writeSettingString("PaintApp", "/bin/true");
        PaintedSixImage document({faceSide, faceSide}, {faceSide, faceSide});
        for (const CubeFace face : allCubeFaces) {
            const FaceWriter image(document.face(face));
            for (int y = 0; y < faceSide; ++y) {
                for (int x = 0; x < faceSide; ++x) {
                    std::uint8_t* pixel = image.pixel(x, y);
                    pixel[0] = std::uint8_t(40 * int(face));
                    pixel[1] = std::uint8_t(x / 4);
                    pixel[2] = std::uint8_t(y / 4);
                }
            }
        }
        document.setFileName((folder / "pano.ivr").string());
        document.setSaveType(6); // LivePicture Background, BMP
        FixedPrompts prompts;
        writeToFile(document, prompts);
        panorama = (folder / "pano_FR.bmp").string();
    }
    ~Setting() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    std::string panorama;
};

Setting& setting() {
    static Setting once;
    return once;
}

// Paints a stroke across the middle of the canvas, as the user would before a shift.
void paintStroke(RawImage& canvas) {
    for (int y = 300; y < 460; ++y) {
        for (int x = 200; x < 820; ++x) {
            std::uint8_t* pixel = canvas.pixel(x, y);
            pixel[0] = 0;
            pixel[1] = 0;
            pixel[2] = 255;
        }
    }
}

void BM_ShiftExchange(benchmark::State& state) {
    setting();
    HiddenWindow window;
    FixedPrompts prompts;
    EditorEngine engine(window, prompts);
    if (engine.start(std::vector<std::string>{"bench", setting().panorama}) != 0) {
        state.SkipWithError("no link");
        return;
    }
    engine.paintThisView();
    std::unique_ptr<RawImage> canvas = loadRawImage(engine.canvasFilePath());
    const int done = ::eventfd(0, EFD_CLOEXEC);
    for (auto _ : state) {
        paintStroke(*canvas);
        std::atomic<long long> nanoseconds{0};
        std::thread plugin([&canvas, &nanoseconds, done] {
            const auto start = std::chrono::steady_clock::now();
            ChannelOpening opening = openChannel();
            if (opening.channel) {
                IPCBlock& block = opening.channel->block();
                block.command = cmdShift;
                block.applyPaint = 1;
                block.canvasKind = paintedCanvas;
                block.headingMultiplier = 1.0f;
                block.pitchMultiplier = 0.0f;
                block.canvasWidth = canvasSize.width;
                block.canvasHeight = canvasSize.height;
                if (sendCanvas(*opening.channel, *canvas, IPCChannel::noInput) ==
                    PluginWait::Ready) {
                    receiveView(*opening.channel, *canvas, IPCChannel::noInput);
                }
                opening.channel->closeChannel();
            }
            nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
            const std::uint64_t one = 1;
            (void)::write(done, &one, sizeof one);
        });
        for (bool finished = false; !finished;) {
            while (engine.runPass()) {
            }
            std::vector<pollfd> watched{{.fd = done, .events = POLLIN, .revents = 0}};
            for (const int descriptor : engine.waitDescriptors()) {
                watched.push_back({.fd = descriptor, .events = POLLIN, .revents = 0});
            }
            ::poll(watched.data(), watched.size(), -1);
            finished = (watched[0].revents & POLLIN) != 0;
        }
        std::uint64_t count = 0;
        (void)::read(done, &count, sizeof count);
        plugin.join();
        // The host's end after its run is the engine's to see before the next run.
        while (engine.runPass()) {
        }
        state.SetIterationTime(double(nanoseconds.load()) * 1e-9);
    }
    ::close(done);
}
BENCHMARK(BM_ShiftExchange)->UseManualTime()->Unit(benchmark::kMillisecond);

// A document as the exchange leaves it: faces of 1024 pixels, the sent view rendered.
std::unique_ptr<PaintedSixImage> documentWithCanvas() {
    auto document =
        std::make_unique<PaintedSixImage>(IntSize{faceSide, faceSide}, IntSize{faceSide, faceSide});
    document->setFieldOfView(calculateNominalFOV(*document, canvasSize));
    document->renderSentView(canvasSize);
    return document;
}

// The paint-back of the exchange: the stroke recorded, then projected onto the six faces.
void BM_ShiftPaintBack(benchmark::State& state) {
    std::unique_ptr<PaintedSixImage> document = documentWithCanvas();
    std::vector<std::uint8_t> tile(tilePixelBytes, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Every mark a candidate again, and a stroke of another colour than the last one,
        // so that there is paint to project each time.
        document->renderSentView(canvasSize);
        std::fill(tile.begin(), tile.end(), std::uint8_t(tile[0] == 0 ? 255 : 0));
        document->recordPaintedTile({256, 256}, {256, 256}, canvasSize, 3, tile.data());
        state.ResumeTiming();
        document->paintBack();
    }
}
BENCHMARK(BM_ShiftPaintBack)->UseRealTime()->Unit(benchmark::kMillisecond);

// The render of the shift: the new view into the canvas, then tile by tile into the block.
void BM_ShiftRender(benchmark::State& state) {
    std::unique_ptr<PaintedSixImage> document = documentWithCanvas();
    std::vector<std::uint8_t> block(tilePixelBytes);
    float heading = 0.0f;
    for (auto _ : state) {
        heading += 45.0f * degreesToRadians;
        document->setHeading(heading);
        document->renderSentView(canvasSize);
        TileRect tile;
        firstTile(canvasSize, tile);
        do {
            document->renderViewRegion({tile.left, tile.top}, {tileWidth(tile), tileHeight(tile)},
                                       canvasSize, 3, block.data());
        } while (nextTile(canvasSize, tile));
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_ShiftRender)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
