// Filter runs with real processes: halvoren-filterhost runs the real plug-in libraries on a
// picture file while the test plays the editor through the link.
#include "base/shown_angles.h"
#include "link/canvas_mark.h"
#include "link/channel_names.h"
#include "link/tile_iterator.h"
#include "tests/plugins/host_process.h"
#include "tests/plugins/test_editor.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"
#include "tools/filterhost/host_picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class PluginRun : public ::testing::Test {
protected:
    void SetUp() override { useOwnLinkName(); }

    std::string path(const std::string& name) const { return folder_.path(name); }

    std::string writeCanvas(const HostImage& image, const std::string& name = "canvas.bmp") {
        writeHostPicture(path(name), *pictureFormatOfFile(name), image);
        return path(name);
    }

    HostImage readCanvas(const std::string& file) {
        return readHostPicture(file, *pictureFormatOfFile(file));
    }

    // A canvas the editor handed over for this view: marked in its four corners.
    HostImage markedCanvas(IntSize size, float heading, float pitch) {
        HostImage canvas = patternCanvas(size, 1);
        setCorners(canvas, canvasMark(heading, pitch));
        return canvas;
    }

    TempFolder folder_{"plugin_run"};
};

// A hostile editor's helper: a process that flips the size of the link's block between
// nothing and its full size, as fast as it can, until it is stopped.
class SizeFlipper {
public:
    SizeFlipper() {
        const std::string block = linkLocation().prefix;
        pid_ = fork();
        if (pid_ == 0) {
            const int object = open(block.c_str(), O_RDWR);
            for (;;) {
                (void)ftruncate(object, 0);
                (void)ftruncate(object, sizeof(IPCBlock));
            }
        }
    }
    ~SizeFlipper() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    SizeFlipper(const SizeFlipper&) = delete;
    SizeFlipper& operator=(const SizeFlipper&) = delete;

private:
    pid_t pid_ = -1;
};

} // namespace

TEST_F(PluginRun, ShiftSendsTheCanvasAndWritesTheTurnedViewBack) {
    const struct {
        const char* library;
        IntSize size;
        float headingMultiplier;
        float pitchMultiplier;
        std::vector<TileRect> tiles;
    } cases[] = {
        {"HalvorenLeft",
         {600, 300},
         1.0f,
         0.0f,
         {{0, 0, 256, 256},
          {0, 256, 256, 512},
          {0, 512, 256, 600},
          {256, 0, 300, 256},
          {256, 256, 300, 512},
          {256, 512, 300, 600}}},
        {"HalvorenUp",
         {257, 257},
         0.0f,
         1.0f,
         {{0, 0, 256, 256}, {0, 256, 256, 257}, {256, 0, 257, 256}, {256, 256, 257, 257}}},
        {"HalvorenRight", {40, 30}, -1.0f, 0.0f, {{0, 0, 30, 40}}},
        {"HalvorenDown", {256, 256}, 0.0f, -1.0f, {{0, 0, 256, 256}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        TestEditor editor;
        editor.handOver(0.5f, 0.25f, c.size);
        const HostImage canvas = markedCanvas(c.size, 0.5f, 0.25f);
        const std::string input = writeCanvas(canvas);
        const std::string output = path("turned.bmp");
        HostProcess host({pluginFile(c.library), input, output});
        editor.watch(host.processDescriptor());

        ReceivedCanvas received;
        ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
        EXPECT_EQ(received.tiles, c.tiles);
        EXPECT_EQ(received.canvas.pixels, canvas.pixels);
        EXPECT_EQ(received.command, cmdShift);
        EXPECT_EQ(received.applyPaint, 1u);
        EXPECT_EQ(received.canvasKind, paintedCanvas);
        EXPECT_EQ(received.headingMultiplier, c.headingMultiplier);
        EXPECT_EQ(received.pitchMultiplier, c.pitchMultiplier);

        const HostImage view = patternCanvas(c.size, 2);
        ASSERT_TRUE(editor.sendView(view, 1.25f, -0.5f));
        ASSERT_EQ(host.finish(), 0) << host.standardError();
        HostImage expected = view;
        setCorners(expected, canvasMark(1.25f, -0.5f));
        EXPECT_EQ(readCanvas(output).pixels, expected.pixels);
        EXPECT_EQ(editor.block().command, cmdIdle);
        EXPECT_EQ(editor.block().pluginProcessId, 0u);
    }
}

TEST_F(PluginRun, ActivateWaitsAnsweringTheHostUntilTheNextView) {
    const IntSize size{512, 512};
    TestEditor editor;
    editor.handOver(-1.0f, 0.75f, size);
    const std::string input = writeCanvas(markedCanvas(size, -1.0f, 0.75f));
    HostProcess host({pluginFile("HalvorenActivate"), input});
    editor.watch(host.processDescriptor());

    ReceivedCanvas received;
    ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
    EXPECT_EQ(received.command, cmdActivate);
    EXPECT_EQ(received.headingMultiplier, 0.0f);
    EXPECT_EQ(received.pitchMultiplier, 0.0f);

    // While the plug-in waits for the next view the host keeps handling its input; its
    // progress bar stands at the first of nine steps although four tiles will come.
    const std::string line = "running Launch Halvoren..., progress 0 of 9\n";
    for (std::size_t request = 1; request <= 2; ++request) {
        host.signal(SIGUSR1);
        ASSERT_TRUE(host.waitForError(line, request)) << host.standardError();
    }

    const HostImage view = patternCanvas(size, 3);
    ASSERT_TRUE(editor.sendView(view, 0.1f, 0.2f));
    ASSERT_EQ(host.finish(), 0) << host.standardError();
    HostImage expected = view;
    setCorners(expected, canvasMark(0.1f, 0.2f));
    EXPECT_EQ(readCanvas(input).pixels, expected.pixels);
}

TEST_F(PluginRun, CommandCanvasesCarryTheirPayloads) {
    const std::string longName(300, 'n');
    const struct {
        const char* what;
        int width;
        std::uint32_t tag;
        std::string payload;
        std::int32_t command;
        std::string templateName;
        std::int32_t faceSize;
    } cases[] = {
        {"name ended by NUL", 300, markTag(1), std::string("sky.hvt\0junk", 12), cmdOpenTemplate,
         "sky.hvt", 0},
        {"name cut after 259 bytes", 400, markTag(1), longName, cmdOpenTemplate,
         std::string(259, 'n'), 0},
        {"name cut by the end of the row", 20, markTag(1), longName, cmdOpenTemplate,
         std::string(20 * 3 - 3, 'n'), 0},
        {"new panorama of 512", 64, markTag(2), std::string("\x00\x02", 2), cmdNewEmpty, "", 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestEditor editor;
        editor.handOver(0.0f, 0.0f, {c.width, 16});
        HostImage canvas = patternCanvas({c.width, 16}, 4);
        setCorners(canvas, canvasMark(0.0f, 0.0f) ^ 0x010101u);
        std::uint8_t* row = canvas.pixels.data();
        row[0] = std::uint8_t(c.tag);
        row[1] = std::uint8_t(c.tag >> 8);
        row[2] = std::uint8_t(c.tag >> 16);
        const std::size_t room = std::min(c.payload.size(), canvas.rowBytes() - 3);
        std::memcpy(row + 3, c.payload.data(), room);
        HostProcess host({pluginFile("HalvorenLeft"), writeCanvas(canvas)});
        editor.watch(host.processDescriptor());

        ReceivedCanvas received;
        ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
        EXPECT_EQ(received.command, c.command);
        EXPECT_EQ(received.canvasKind, commandCanvas);
        if (c.command == cmdOpenTemplate) {
            EXPECT_EQ(std::string(editor.block().templateName), c.templateName);
        } else {
            EXPECT_EQ(editor.block().newFaceSize, c.faceSize);
        }
        EXPECT_EQ(host.standardError().find("Watermark Mismatch"), std::string::npos);
        // The editor replaces its document and comes to the front; here it gives up.
        editor.channel().cancelPeer();
        EXPECT_EQ(host.finish(), 1);
    }
}

TEST_F(PluginRun, MismatchDialogAnswers) {
    const struct {
        std::vector<std::string> options;
        bool sent;
        std::uint32_t applyPaint;
    } cases[] = {
        {{"--answer", "1003"}, true, 1},
        {{"--answer", "1004"}, true, 0},
        {{"--answer", "1005"}, false, 0},
        // Nobody to ask: the default button.
        {{}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "no answer" : c.options[1]);
        TestEditor editor;
        editor.handOver(0.3f, 0.0f, {64, 48});
        const HostImage canvas = patternCanvas({64, 48}, 5);
        const std::string input = writeCanvas(canvas);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {pluginFile("HalvorenRight"), input});
        HostProcess host(arguments);
        editor.watch(host.processDescriptor());
        if (c.sent) {
            ReceivedCanvas received;
            ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
            EXPECT_EQ(received.canvas.pixels, canvas.pixels);
            EXPECT_EQ(received.applyPaint, c.applyPaint);
            EXPECT_EQ(received.canvasKind, paintedCanvas);
            editor.channel().cancelPeer();
        }
        EXPECT_EQ(host.finish(), 1);
        EXPECT_NE(host.standardError().find("Watermark Mismatch"), std::string::npos);
        EXPECT_EQ(editor.block().command, cmdIdle);
        EXPECT_FALSE(editor.tileWaiting());
        EXPECT_EQ(readCanvas(input).pixels, canvas.pixels);
    }
}

TEST_F(PluginRun, StartWithoutEditorSaysSoAndLeavesThePicture) {
    const HostImage canvas = patternCanvas({32, 32}, 6);
    const std::string input = writeCanvas(canvas);
    setenv("HALVOREN_DEBUG_PLUG", "1", 1);
    const HostResult result = runHost({pluginFile("HalvorenDown"), input});
    unsetenv("HALVOREN_DEBUG_PLUG");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.standardError.find("Halvoren is not running; command cancelled.\n\nYou "
                                        "must start Halvoren.exe BEFORE invoking this\nplugin "
                                        "command."),
              std::string::npos)
        << result.standardError;
    // The trace lines, with no listener for them, are shown as boxes, in order.
    std::size_t at = 0;
    for (const char* line : {"Plugin: DLL_PROCESS_ATTACH", "Plugin: filterSelectorParameters",
                             "Plugin: filterSelectorPrepare", "Plugin: filterSelectorStart"}) {
        at = result.standardError.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << result.standardError;
    }
    EXPECT_EQ(result.standardError.find("filterSelectorFinish"), std::string::npos);
    EXPECT_EQ(readCanvas(input).pixels, canvas.pixels);
}

TEST_F(PluginRun, EditorCancellingDuringEitherWaitEndsTheRun) {
    enum class When { Sending, BeforeTheView, DuringTheView };
    for (When when : {When::Sending, When::BeforeTheView, When::DuringTheView}) {
        SCOPED_TRACE(int(when));
        const IntSize size{300, 300};
        TestEditor editor;
        editor.handOver(0.0f, 0.0f, size);
        const std::string input = writeCanvas(markedCanvas(size, 0.0f, 0.0f));
        const std::string output = path("never.bmp");
        HostProcess host({pluginFile("HalvorenLeft"), input, output});
        editor.watch(host.processDescriptor());
        ReceivedCanvas received;
        if (when == When::Sending) {
            ASSERT_TRUE(editor.takeTileWithoutAnswer());
        } else {
            ASSERT_TRUE(editor.receiveCanvas(received));
        }
        if (when == When::DuringTheView) {
            ASSERT_TRUE(editor.sendView(patternCanvas(size, 7), 0.0f, 0.0f, 2));
        }
        editor.channel().cancelPeer();
        EXPECT_EQ(host.finish(), 1);
        EXPECT_FALSE(fs::exists(output));
        EXPECT_EQ(editor.block().command, cmdIdle);
        // A cancelled exchange is no error to report.
        EXPECT_EQ(host.standardError(), "");
    }
}

TEST_F(PluginRun, EditorDyingDuringEitherWaitEndsTheRun) {
    for (const bool whileSending : {true, false}) {
        SCOPED_TRACE(whileSending ? "while sending" : "while waiting for the view");
        const IntSize size{300, 40};
        const std::string input = writeCanvas(markedCanvas(size, 0.0f, 0.0f));
        const std::string output = path("never.bmp");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t editorProcess = fork();
        if (editorProcess == 0) {
            // The editor: takes the canvas (or its first tile), then ends without a word.
            close(ready[0]);
            TestEditor editor;
            editor.handOver(0.0f, 0.0f, size);
            const char byte = 1;
            [[maybe_unused]] const ssize_t told = write(ready[1], &byte, 1);
            ReceivedCanvas received;
            if (whileSending) {
                editor.takeTileWithoutAnswer();
            } else {
                editor.receiveCanvas(received);
            }
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        HostProcess host({pluginFile("HalvorenUp"), input, output});
        EXPECT_EQ(host.finish(), 1);
        waitpid(editorProcess, nullptr, 0);
        EXPECT_FALSE(fs::exists(output));
        EXPECT_EQ(host.standardError(), "");
        // Taking the dead editor's block over also removes it.
        TestEditor successor;
    }
}

TEST_F(PluginRun, AbortInTheHostCancelsTheExchange) {
    const struct {
        const char* what;
        std::vector<std::string> options;
        int signal;
    } cases[] = {
        {"abort timer", {"--abort-after", "1.5"}, 0},
        {"cancel key", {}, SIGINT},
        {"host closed", {}, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IntSize size{100, 100};
        TestEditor editor;
        editor.handOver(0.0f, 0.0f, size);
        const HostImage canvas = markedCanvas(size, 0.0f, 0.0f);
        const std::string input = writeCanvas(canvas);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {pluginFile("HalvorenActivate"), input});
        HostProcess host(arguments);
        editor.watch(host.processDescriptor());
        ReceivedCanvas received;
        const bool sent = editor.receiveCanvas(received);
        if (c.signal != 0) {
            ASSERT_TRUE(sent) << host.standardError();
            host.signal(c.signal);
        }
        if (sent) {
            // The editor, receiving, hears the plug-in give up. (On a machine slow enough
            // the timer runs out before the canvas leaves; the run ends all the same.)
            EXPECT_FALSE(editor.channel().waitToRead(host.processDescriptor()));
        }
        EXPECT_EQ(host.finish(), 1);
        EXPECT_EQ(host.standardError(), "");
        EXPECT_EQ(readCanvas(input).pixels, canvas.pixels);
    }
}

TEST_F(PluginRun, OnATerminalTheHostAsksAndDrawsItsProgress) {
    const IntSize size{512, 512};
    TestEditor editor;
    editor.handOver(0.0f, 0.0f, size);
    const HostImage canvas = patternCanvas(size, 8);
    HostProcess host({pluginFile("HalvorenActivate"), writeCanvas(canvas)}, true);
    editor.watch(host.processDescriptor());
    ASSERT_TRUE(host.waitForError("Answer with a button number (Enter: 1005): "))
        << host.standardError();
    host.type("1006\n1004\n");
    ReceivedCanvas received;
    ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
    EXPECT_EQ(received.applyPaint, 0u);
    ASSERT_TRUE(editor.sendView(patternCanvas(size, 9), 0.0f, 0.0f));
    EXPECT_EQ(host.finish(), 0) << host.standardError();
    const std::string& screen = host.standardError();
    // Asked again after a number that is no button of the dialog.
    std::size_t prompts = 0;
    for (std::size_t at = screen.find("Answer with"); at != std::string::npos;
         at = screen.find("Answer with", at + 1)) {
        ++prompts;
    }
    EXPECT_EQ(prompts, 2u);
    EXPECT_NE(screen.find("WMARK_BAD: answered 1004"), std::string::npos);
    // The bar of four tiles out of a total of nine.
    EXPECT_NE(screen.find("\r[" + std::string(40, ' ') + "] 0 of 9"), std::string::npos);
    EXPECT_NE(screen.find("\r[" + std::string(13, '#') + std::string(27, ' ') + "] 3 of 9"),
              std::string::npos)
        << screen;
}

TEST_F(PluginRun, AViewOfAnotherSizeIsRefusedWithoutTouchingTheCanvas) {
    const IntSize size{40, 30};
    TestEditor editor;
    editor.handOver(0.0f, 0.0f, size);
    const HostImage canvas = markedCanvas(size, 0.0f, 0.0f);
    const std::string input = writeCanvas(canvas);
    const std::string output = path("never.bmp");
    HostProcess host({pluginFile("HalvorenLeft"), input, output});
    editor.watch(host.processDescriptor());
    ReceivedCanvas received;
    ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();

    // A peer that answers with a larger canvas than it was sent.
    ASSERT_TRUE(editor.channel().waitToWrite(host.processDescriptor()));
    editor.block().canvasWidth = 4000;
    editor.block().tile = {0, 256, 30, 512};
    std::memset(editor.block().pixels, 0xee, tilePixelBytes);
    editor.channel().doneWriting();

    EXPECT_EQ(host.finish(), 1);
    EXPECT_NE(host.standardError().find("Halvoren sent a view of another size than the canvas."),
              std::string::npos)
        << host.standardError();
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(readCanvas(input).pixels, canvas.pixels);
}

// An editor of the user that flips the block's size while the plug-in copies its tiles: the
// plug-in's touches of the cut block read zeros instead of ending the host, and the run ends
// with the plug-in's refusal. Played several times, since where the flips meet the copies
// differs from run to run.
TEST_F(PluginRun, ABlockCutShortDuringTheTransferEndsTheRunWithItsErrorNotASignal) {
    const IntSize size{1024, 1024};
    const std::string input = writeCanvas(markedCanvas(size, 0.0f, 0.0f));
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TestEditor editor;
        editor.handOver(0.0f, 0.0f, size);
        const std::string output = path("never.bmp");
        HostProcess host({pluginFile("HalvorenLeft"), input, output});
        editor.watch(host.processDescriptor());
        ASSERT_TRUE(editor.takeTileWithoutAnswer()) << host.standardError();
        {
            SizeFlipper flipper;
            // Every tile the plug-in writes is taken at once, without a look at the tile; the
            // plug-in's id, which every flip wipes, is written again for each ring.
            pollfd ended{.fd = host.processDescriptor(), .events = POLLIN, .revents = 0};
            while (poll(&ended, 1, 0) == 0) {
                editor.channel().repairIfShrunk();
                editor.channel().setPeerProcessId(std::uint32_t(host.pid()));
                editor.channel().doneReading();
            }
        }
        EXPECT_EQ(host.finish(), 1) << "the host did not end by its own error";
        EXPECT_NE(host.standardError().find(shrunkBlockText), std::string::npos)
            << host.standardError();
        EXPECT_FALSE(fs::exists(output));
    }
}

// A program that runs the host on bare pixels and shows its windows itself (--raw, --talk).

namespace {

std::vector<std::uint8_t> bgraOf(const HostImage& image, std::uint8_t alpha) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        bytes.insert(bytes.end(),
                     {image.pixels[i + 2], image.pixels[i + 1], image.pixels[i], alpha});
    }
    return bytes;
}

void writeBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> rawArguments(IntSize size, const std::string& library,
                                      const std::string& input, const std::string& output) {
    return {"--raw",    std::to_string(size.width) + "x" + std::to_string(size.height),
            "--layout", "bgra",
            "--talk",   pluginFile(library),
            input,      output};
}

} // namespace

TEST_F(PluginRun, TalkingOnBarePixelsTellsProgressAndTheViewReceived) {
    const IntSize size{300, 200};
    TestEditor editor;
    editor.handOver(0.5f, 0.25f, size);
    const HostImage canvas = markedCanvas(size, 0.5f, 0.25f);
    // The layer's alpha stays out of the exchange.
    const std::string input = path("layer.raw");
    writeBytes(input, bgraOf(canvas, 7));
    const std::string output = path("view.raw");
    HostProcess host(rawArguments(size, "HalvorenLeft", input, output), HostProcess::Talking{});
    editor.watch(host.processDescriptor());

    ReceivedCanvas received;
    ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
    EXPECT_EQ(received.canvas.pixels, canvas.pixels);
    const HostImage view = patternCanvas(size, 2);
    ASSERT_TRUE(editor.sendView(view, 1.25f, -0.5f));
    ASSERT_EQ(host.finish(), 0) << host.standardError();

    HostImage expected = view;
    setCorners(expected, canvasMark(1.25f, -0.5f));
    EXPECT_EQ(readWholeFile<std::vector<std::uint8_t>>(output), bgraOf(expected, 255));
    EXPECT_EQ(host.standardOutput(), "{\"progress\":{\"done\":0,\"total\":2}}\n"
                                     "{\"progress\":{\"done\":1,\"total\":2}}\n"
                                     "{\"view\":{\"heading\":" +
                                         std::to_string(shownHeadingDegrees(1.25f)) +
                                         ",\"name\":\"" + shownView(1.25f, -0.5f) +
                                         "\",\"pitch\":-29}}\n");
    EXPECT_EQ(host.standardError(), "");
}

TEST_F(PluginRun, TalkingTheDialogIsAnsweredOnStandardInput) {
    const IntSize size{64, 48};
    TestEditor editor;
    editor.handOver(0.3f, 0.0f, size);
    const HostImage canvas = patternCanvas(size, 5);
    const std::string input = path("layer.raw");
    writeBytes(input, bgraOf(canvas, 255));
    HostProcess host(rawArguments(size, "HalvorenRight", input, input), HostProcess::Talking{});
    editor.watch(host.processDescriptor());
    ASSERT_TRUE(host.waitForOutput("\"name\":\"WMARK_BAD\"")) << host.standardOutput();
    EXPECT_NE(host.standardOutput().find("{\"default\":true,\"id\":1005,\"text\":\"Cancel: the "
                                         "wrong canvas is selected\"}"),
              std::string::npos)
        << host.standardOutput();
    // A button the dialog does not have is no answer.
    host.say("1006\n1004\n");
    ReceivedCanvas received;
    ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
    EXPECT_EQ(received.applyPaint, 0u);
    editor.channel().cancelPeer();
    EXPECT_EQ(host.finish(), 1);
    EXPECT_EQ(readWholeFile<std::vector<std::uint8_t>>(input), bgraOf(canvas, 255));
}

TEST_F(PluginRun, TalkingACancelLineOrTheEndOfTheInputEndsAWait) {
    for (const bool cancelLine : {true, false}) {
        SCOPED_TRACE(cancelLine ? "cancel line" : "input ended");
        const IntSize size{100, 100};
        TestEditor editor;
        editor.handOver(0.0f, 0.0f, size);
        const std::string input = path("layer.raw");
        writeBytes(input, bgraOf(markedCanvas(size, 0.0f, 0.0f), 255));
        HostProcess host(rawArguments(size, "HalvorenActivate", input, input),
                         HostProcess::Talking{});
        editor.watch(host.processDescriptor());
        ReceivedCanvas received;
        ASSERT_TRUE(editor.receiveCanvas(received)) << host.standardError();
        if (cancelLine) {
            host.say("cancel\n");
        } else {
            host.endInput();
        }
        EXPECT_FALSE(editor.channel().waitToRead(host.processDescriptor()));
        EXPECT_EQ(editor.block().command, cmdCancelled);
        EXPECT_EQ(host.finish(), 1);
        EXPECT_EQ(host.standardError(), "");
    }
}

TEST_F(PluginRun, TalkingABoxWaitsForItsAnswer) {
    const IntSize size{32, 32};
    const std::string input = path("layer.raw");
    writeBytes(input, bgraOf(patternCanvas(size, 6), 255));
    HostProcess host(rawArguments(size, "HalvorenLeft", input, input), HostProcess::Talking{});
    ASSERT_TRUE(host.waitForOutput("\n")) << host.standardError();
    EXPECT_NE(host.standardOutput().find("\"buttons\":[1]"), std::string::npos);
    EXPECT_NE(host.standardOutput().find("\"icon\":\"message\""), std::string::npos);
    EXPECT_NE(host.standardOutput().find("\"text\":\"Halvoren is not running; command "
                                         "cancelled."),
              std::string::npos)
        << host.standardOutput();
    host.say("1\n");
    EXPECT_EQ(host.finish(), 1);
}
