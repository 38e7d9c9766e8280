// The plug-in side of the link, played by a process of its own for the engine's tests: it
// opens the channel, sends a canvas picture tile by tile with the command it is given, then
// receives the view the editor sends back and writes it as a picture.
//
//   editor_test_plugin in=CANVAS.bmp out=VIEW.bmp command=N [h=M] [p=M] [apply=0|1]
//                      [kind=K] [face=SIDE] [template=NAME] [abort=FIFO]
//                      [canvas-width=W] [canvas-height=H] [first-right=R] [heading=RADIANS]
//                      [pitch=RADIANS]
//
// A line written into the FIFO while it waits cancels the run, as a user's abort in the paint
// program does. canvas-width, canvas-height and first-right claim another canvas size or first
// tile's right edge than the picture has, and heading and pitch write a view, as a broken or
// hostile plug-in would. It writes
// the view received and, into OUT.txt, "heading=H pitch=P" of it, and exits 0; 3 when the run was
// cancelled, 4 when the editor went away, 2 when the run could not start.
#include "base/io_exception.h"
#include "codecs/bmp_codec.h"
#include "image_loading/image_loaders.h"
#include "tests/support/plugin_exchange.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int exitCannotStart = 2;
constexpr int exitCancelled = 3;
constexpr int exitEditorGone = 4;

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

// Ends a run whose wait failed: input is the user's abort, which cancels the editor's side.
int endRun(IPCChannel& channel, PluginWait wait) {
    if (wait == PluginWait::Input) {
        channel.cancelPeer();
    }
    channel.block().command = cmdIdle;
    channel.closeChannel();
    return wait == PluginWait::EditorGone ? exitEditorGone : exitCancelled;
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
    if (!opening.text.empty()) {
        std::fprintf(stderr, "editor_test_plugin: %s\n", opening.text.c_str());
        return exitCannotStart;
    }
    IPCChannel& channel = *opening.channel;
    IPCBlock& block = channel.block();
    // Opened without blocking: a FIFO nobody has written to yet stays quiet in a poll.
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
    if (values.count("heading")) {
        block.heading = std::strtof(values["heading"].c_str(), nullptr);
    }
    if (values.count("pitch")) {
        block.pitch = std::strtof(values["pitch"].c_str(), nullptr);
    }
    block.canvasHeight = std::int32_t(number("canvas-height", size.height));

    const bool claimRight = values.count("first-right") != 0;
    const auto firstRight = std::int16_t(number("first-right", 0));
    PluginWait wait = sendCanvas(channel, *canvas, input, [&](TileRect& tile) {
        if (claimRight && tile.left == 0 && tile.top == 0) {
            tile.right = firstRight;
        }
    });
    RawImage view(size);
    if (wait == PluginWait::Ready) {
        wait = receiveView(channel, view, input);
    }
    if (wait != PluginWait::Ready) {
        return endRun(channel, wait);
    }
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
