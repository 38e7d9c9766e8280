// The link between two processes: how long one tile takes to reach the other side and be
// acknowledged, and how fast a large canvas goes tile by tile both ways, beside the
// machine's memcpy bandwidth on the same amount of pixels.
#include "link/ipc_channel.h"
#include "link/pixel_rows.h"
#include "link/tile_iterator.h"
#include "link/tile_pixels.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr IntSize largeCanvas{4096, 4096};
constexpr std::size_t largeCanvasBytes = std::size_t(4096) * 4096 * 3;

// The editor's side, under a link name of its own so that a running editor is not met.
std::unique_ptr<IPCChannel> editorChannel(benchmark::State& state) {
    const std::string name = "HalvorenBench" + std::to_string(::getpid());
    ::setenv("HALVOREN_LINK_NAME", name.c_str(), 1);
    ChannelOpening editor = createChannel();
    if (!editor.channel) {
        state.SkipWithError(editor.text.c_str());
    }
    return std::move(editor.channel);
}

template <typename Body>
pid_t runPlugin(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ChannelOpening opened = openChannel();
        ::_exit(opened.channel ? body(*opened.channel) : 1);
    }
    return child;
}

void join(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
}

struct Canvas {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(largeCanvasBytes, 0x5A);
    PixelRows rows{bytes.data(), largeCanvas.width, largeCanvas.height,
                   std::size_t(largeCanvas.width) * 3};
};

// One tile out and its acknowledgement back: two wake-ups across processes.
void BM_TileRoundTrip(benchmark::State& state) {
    const std::unique_ptr<IPCChannel> editor = editorChannel(state);
    if (!editor) {
        return;
    }
    IPCChannel& channel = *editor;
    const pid_t plugin = runPlugin([](IPCChannel& side) {
        while (side.waitToRead()) {
            side.doneReading();
        }
        return 0;
    });
    TileRect tile;
    firstTile({256, 256}, tile);
    for (auto _ : state) {
        if (!channel.waitToWrite()) {
            state.SkipWithError("the plug-in side went away");
            break;
        }
        channel.block().tile = tile;
        channel.doneWriting();
    }
    channel.waitToWrite(); // the last acknowledgement
    channel.cancelPeer();
    join(plugin);
}
BENCHMARK(BM_TileRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A 4096 x 4096 canvas from the plug-in to the editor and a new view back, each tile
// copied out of one picture and into another as both sides do.
void BM_CanvasBothWays(benchmark::State& state) {
    const std::unique_ptr<IPCChannel> editor = editorChannel(state);
    if (!editor) {
        return;
    }
    IPCChannel& channel = *editor;
    IPCBlock& block = channel.block();
    const pid_t plugin = runPlugin([](IPCChannel& side) {
        Canvas input;
        Canvas output;
        for (;;) {
            TileRect tile;
            firstTile(largeCanvas, tile);
            for (bool more = true; more;) {
                if (!side.waitToWrite()) {
                    return 0;
                }
                side.block().tile = tile;
                copyTileToBlock(input.rows, tile, side.block());
                more = nextTile(largeCanvas, tile);
                side.doneWriting();
            }
            firstTile(largeCanvas, tile);
            for (bool more = true; more;) {
                if (!side.waitToRead()) {
                    return 0;
                }
                copyTileFromBlock(side.block(), tile, output.rows);
                more = nextTile(largeCanvas, tile);
                side.doneReading();
            }
        }
    });
    Canvas received;
    Canvas view;
    for (auto _ : state) {
        for (bool last = false; !last;) {
            if (!channel.waitToRead()) {
                state.SkipWithError("the plug-in side went away");
                break;
            }
            copyTileFromBlock(block, block.tile, received.rows);
            last = isLastTile(block.tile, largeCanvas);
            channel.doneReading();
        }
        TileRect tile;
        firstTile(largeCanvas, tile);
        for (bool more = true; more;) {
            if (!channel.waitToWrite()) {
                state.SkipWithError("the plug-in side went away");
                break;
            }
            copyTileToBlock(view.rows, tile, block);
            more = nextTile(largeCanvas, tile);
            channel.doneWriting();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * std::int64_t(largeCanvasBytes));
    channel.cancelPeer();
    join(plugin);
}
BENCHMARK(BM_CanvasBothWays)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same number of pixel bytes moved by plain memcpy, twice per direction (into the
// block and out of it, as a tile is).
void BM_MemcpyCanvas(benchmark::State& state) {
    Canvas from;
    Canvas to;
    for (auto _ : state) {
        for (int copy = 0; copy < 4; ++copy) {
            std::memcpy(to.bytes.data(), from.bytes.data(), largeCanvasBytes);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * std::int64_t(largeCanvasBytes));
}
BENCHMARK(BM_MemcpyCanvas)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
