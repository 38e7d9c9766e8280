// The plug-in side of the link, played by a process of its own for the engine's tests: it
// opens the channel, sends a canvas picture tile by tile with the command it is given, then
// receives the view the editor sends back and writes it as a picture.
//
//   editor_test_plugin in=CANVAS.bmp out=VIEW.bmp command=N [h=M] [p=M] [apply=0|1]
//                      [kind=K] [face=SIDE] [template=NAME] [abort=FIFO]
//                      [canvas-width=W] [first-right=R]
//
// A line written into the FIFO while it waits cancels the run, as a user's abort in the paint
// program does. canvas-width and first-right claim another canvas width or first tile's right
// edge than the picture has, as a broken plug-in would. It writes the view received and, into
// OUT.txt, "heading=H pitch=P" of it, and exits 0; 3 when the run was cancelled, 4 when the
// editor went away, 2 when the run could not start.
#include "base/io_exception.h"
#include "codecs/bmp_codec.h"
#include "image/loading/image_loaders.h"
#include "image/raw_image.h"
#include "link/ipc_channel.h"
#include "link/tile_iterator.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int exitCancelled = 3;
constexpr int exitEditorGone = 4;
constexpr int exitCannotStart = 2;

std::map<std::string, std::string> parse(int argc, char** argv) {
    std::map<std::string, std::string> values;
    for (int i = 1; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (equals != nullptr) {
            values[std::string(argv[i], std::size_t(equals - argv[i]))] = equals + 1;
        }
    }
    return values;
}

// Why a wait failed: an abort typed on standard input, or the editor's side.
enum class Failure { None, Input, Cancelled, EditorGone };

Failure failureOf(IPCChannel& channel) {
    switch (channel.block().command) {
    case cmdCancelled:
        return Failure::Cancelled;
    case cmdPeerGone:
        return Failure::EditorGone;
    default:
        return Failure::Input;
    }
}

// Waits for the block like a plug-in does: input arriving in between ends the wait, and is
// the user's abort, which cancels the editor's side.
Failure waitFor(IPCChannel& channel, bool writing, int input) {
    const bool ready = writing ? channel.waitToWrite(input) : channel.waitToRead(input);
    if (ready) {
        return Failure::None;
    }
    const Failure failure = failureOf(channel);
    if (failure == Failure::Input) {
        channel.cancelPeer();
        return Failure::Cancelled;
    }
    return failure;
}

int endOf(IPCChannel& channel, Failure failure) {
    channel.block().command = cmdIdle;
    channel.closeChannel();
    return failure == Failure::EditorGone ? exitEditorGone : exitCancelled;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> values = parse(argc, argv);
    const auto number = [&values](const char* name, double otherwise) {
        return values.count(name) ? std::atof(values[name].c_str()) : otherwise;
    };
    std::unique_ptr<RawImage> canvas;
    try {
        canvas = loadRawImage(values["in"]);
    } catch (const ioException& error) {
        std::fprintf(stderr, "editor_test_plugin: %s\n", error.what());
        return exitCannotStart;
    }
    ChannelOpening opening = openChannel();
    if (opening.text != nullptr) {
        std::fprintf(stderr, "editor_test_plugin: %s\n", opening.text);
        return exitCannotStart;
    }
    IPCChannel& channel = *opening.channel;
    IPCBlock& block = channel.block();
    // Opened without blocking: a FIFO nobody has written yet stays quiet in a poll.
    const int input = values.count("abort") ? ::open(values["abort"].c_str(), O_RDONLY | O_NONBLOCK)
                                            : IPCChannel::noInput;

    // Filter start and the canvas check.
    block.command = std::int32_t(number("command", cmdShift));
    block.applyPaint = std::uint32_t(number("apply", 1));
    block.headingMultiplier = float(number("h", 0));
    block.pitchMultiplier = float(number("p", 0));
    block.canvasKind = std::uint32_t(number("kind", paintedCanvas));
    block.newFaceSize = std::int32_t(number("face", 0));
    std::memset(block.templateName, 0, templateNameRoom);
    std::strncpy(block.templateName, values["template"].c_str(), templateNameRoom - 1);
    const IntSize size = canvas->size();
    block.canvasWidth = std::int32_t(number("canvas-width", size.width));
    block.canvasHeight = size.height;

    TileRect tile;
    firstTile(size, tile);
    do {
        if (const Failure failure = waitFor(channel, true, input); failure != Failure::None) {
            return endOf(channel, failure);
        }
        block.tile = tile;
        if (tile.left == 0 && tile.top == 0) {
            block.tile.right = std::int16_t(number("first-right", tile.right));
        }
        std::uint8_t* to = block.pixels;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x, to += 3) {
                const std::uint8_t* from = canvas->pixel(x, size.height - 1 - y);
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        channel.doneWriting();
    } while (nextTile(size, tile));

    // The view that comes back, placed by our own walk over the canvas.
    RawImage view(size);
    firstTile(size, tile);
    do {
        if (const Failure failure = waitFor(channel, false, input); failure != Failure::None) {
            return endOf(channel, failure);
        }
        const std::uint8_t* from = block.pixels;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x, from += 3) {
                std::uint8_t* to = view.pixel(x, size.height - 1 - y);
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        channel.doneReading();
    } while (nextTile(size, tile));
    const float heading = block.heading;
    const float pitch = block.pitch;
    channel.closeChannel();
    try {
        writeBmpFile(values["out"], size, view.stride, 3, view.pixels);
    } catch (const ioException& error) {
        std::fprintf(stderr, "editor_test_plugin: %s\n", error.what());
        return exitCannotStart;
    }
    std::FILE* info = std::fopen((values["out"] + ".txt").c_str(), "w");
    if (info == nullptr) {
        return exitCannotStart;
    }
    std::fprintf(info, "heading=%.9g pitch=%.9g\n", double(heading), double(pitch));
    std::fclose(info);
    return 0;
}
