// The filters inside the real GIMP: halvoren-cli serve holds a test panorama, its paint
// program is GIMP in batch mode with a private GIMP folder and home, where a Script-Fu script
// opens the canvas, paints with GIMP's own procedures, runs a filter through the procedure
// halvoren-gimp registered for it and saves what GIMP then holds.
#include "base/angles.h"
#include "codecs/bmp_codec.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "face_store/face_rows.h"
#include "image/exposure.h"
#include "link/channel_names.h"
#include "link/ipc_channel.h"
#include "platform/child_process.h"
#include "tests/gimp/gimp_fixture.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/wait_until.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A grey canvas file in the folder, for GIMP to open.
std::string writeGreyCanvas(const fs::path& folder, IntSize size) {
    const std::vector<std::uint8_t> grey(std::size_t(size.width) * 3 * std::size_t(size.height),
                                         0x80);
    const std::string file = (folder / "canvas.bmp").string();
    writeBmpFile(file, size, size.width * 3, 3, grey.data());
    return file;
}

// Runs the paint program that useGimp made on the file, with no editor, to its end.
void paintWithoutEditor(const fs::path& folder, const std::string& file) {
    int error = 0;
    ChildProcess gimp = ChildProcess::spawn({(folder / "paint").string(), file}, error);
    ASSERT_TRUE(gimp.valid()) << error;
    while (!gimp.waitForEnd(60'000)) {
    }
    gimp.collect();
}

// The parent process of a running process; 0 when it cannot be read.
pid_t parentOf(pid_t process) {
    std::istringstream stat(readWholeFile("/proc/" + std::to_string(process) + "/stat"));
    std::string pid, name, state;
    pid_t parent = 0;
    stat >> pid >> name >> state >> parent;
    return parent;
}

} // namespace

TEST_F(GimpTest, LeftInGimpPaintsTheBlockBackAndGimpHoldsTheTurnedView) {
    const std::string panorama = makePanorama(256);
    // Run with a selection, which neither the canvas sent nor the view received heeds.
    useGimp("(paint-block image drawable 180 120 40 30 '(255 0 0))\n"
            "(gimp-image-select-rectangle image CHANNEL-OP-REPLACE 10 10 50 50)\n"
            "(plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1005)\n"
            "(gimp-message (if (= (car (gimp-selection-is-empty image)) 0) \"selection kept\" "
            "\"selection lost\"))");
    auto editor = serve({panorama});
    const std::string canvas = paintInGimp(*editor, "400x300");
    const std::string log = readWholeFile(canvas + ".gimp.log");
    EXPECT_NE(log.find("halvoren-gimp: skipped Damaged.8bf: the file is not a 64-bit library or "
                       "is damaged"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("halvoren-gimp: skipped Latin1.8bf: the menu name is not valid UTF-8"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("with invalid UTF-8 strings"), std::string::npos) << log;
    EXPECT_NE(log.find("selection kept"), std::string::npos);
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
        EXPECT_NE(
            readWholeFile(canvas + ".gimp.log").find("Watermark Mismatch: This doesn't look like"),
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
    EXPECT_NE(readWholeFile(canvas + ".gimp.log")
                  .find("The Halvoren filters work on RGB pictures only. Convert the picture "
                        "with Image > Mode > RGB, then run the filter again."),
              std::string::npos)
        << readWholeFile(canvas + ".gimp.log");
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
    const pid_t gimp = parentOf(std::stoi(field(waiting, "peer")));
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

// An editor of the user that flips the size of the block while halvoren-gimp copies its tiles:
// the plug-in lives through it and ends the run with its refusal, and GIMP reports no crash.
TEST_F(GimpTest, ABlockCutShortDuringTheTransferEndsTheRunWithItsErrorNotACrash) {
    const IntSize size{1024, 1024};
    const std::string file = writeGreyCanvas(folder, size);
    useGimp("(plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1003)");

    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel) << editor.text;
    IPCChannel& channel = *editor.channel;
    channel.block().canvasWidth = size.width;
    channel.block().canvasHeight = size.height;
    int error = 0;
    ChildProcess gimp = ChildProcess::spawn({(folder / "paint").string(), file}, error);
    ASSERT_TRUE(gimp.valid()) << error;
    // The plug-in's first tile: from here on it is known and copies tile after tile.
    ASSERT_TRUE(channel.waitToRead()) << readWholeFile(file + ".gimp.log");
    const int plugin = channel.peerProcess();
    ASSERT_GE(plugin, 0);
    const std::uint32_t pluginId = channel.block().pluginProcessId;
    const pid_t flipper = fork();
    if (flipper == 0) {
        const int object = open(linkLocation().prefix.c_str(), O_RDWR);
        for (;;) {
            (void)ftruncate(object, 0);
            (void)ftruncate(object, sizeof(IPCBlock));
        }
    }
    // Every tile the plug-in writes is taken at once, without a look at the tile; the
    // plug-in's id, which every flip wipes, is written again for each ring.
    pollfd ended{.fd = plugin, .events = POLLIN, .revents = 0};
    while (poll(&ended, 1, 0) == 0) {
        channel.repairIfShrunk();
        channel.setPeerProcessId(pluginId);
        channel.doneReading();
    }
    kill(flipper, SIGKILL);
    waitpid(flipper, nullptr, 0);
    while (!gimp.waitForEnd(60'000)) {
    }
    gimp.collect();
    const std::string log = readWholeFile(file + ".gimp.log");
    EXPECT_NE(log.find(shrunkBlockText), std::string::npos) << log;
    EXPECT_EQ(log.find("crashed"), std::string::npos) << log;
}

// A picture whose size the editor would refuse is refused before it is read or the filter
// runs, with the reason in GIMP. (The layers are never painted: GIMP keeps them as empty
// tiles, so even the large ones cost nothing until they are read.)
TEST_F(GimpTest, APictureOfASizeTheEditorRefusesIsRefusedBeforeItIsRead) {
    const struct {
        int width;
        int height;
    } sizes[] = {{6000, 6000}, {20000, 100}, {5, 100}};
    std::string body;
    for (const auto& size : sizes) {
        const std::string w = std::to_string(size.width);
        const std::string h = std::to_string(size.height);
        body += "(let* ((big (car (gimp-image-new " + w + " " + h +
                " RGB)))\n"
                "       (layer (car (gimp-layer-new big " +
                w + " " + h +
                " RGB-IMAGE \"big\" 100 LAYER-MODE-NORMAL))))\n"
                "  (gimp-image-insert-layer big layer 0 0)\n"
                "  (catch #f (plug-in-halvoren-rotate-left RUN-NONINTERACTIVE big layer 1003)))\n";
    }
    useGimp(body);
    const std::string file = writeGreyCanvas(folder, {64, 64});
    paintWithoutEditor(folder, file);
    const std::string log = readWholeFile(file + ".gimp.log");
    for (const auto& size : sizes) {
        EXPECT_NE(log.find("The picture is " + std::to_string(size.width) + " x " +
                           std::to_string(size.height) +
                           " pixels: Halvoren takes canvases of 9 to 19999 pixels each way and "
                           "33554432 pixels in all at most."),
                  std::string::npos)
            << log;
    }
    // The filter never ran: it would have said that no editor runs.
    EXPECT_EQ(log.find("Halvoren is not running"), std::string::npos) << log;
}

// The filters run in the one halvoren-gimp process that GIMP started with it: two runs in one
// GIMP have the same process on the link, and it outlives them.
TEST_F(GimpTest, RunsInOneGimpShareOneProcessThatStaysWhileGimpRuns) {
    useGimp("(plug-in-halvoren-launch-halvoren RUN-NONINTERACTIVE image drawable 1005)\n"
            "(plug-in-halvoren-launch-halvoren RUN-NONINTERACTIVE image drawable 1005)\n"
            "(plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1005)");
    auto editor = serve({makePanorama(128)});
    paintLaunched(*editor, "paint 200x100");
    std::vector<pid_t> peers;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(editor->waitFor("event raise")) << run;
        peers.push_back(std::stoi(field(editor->command("status"), "peer")));
        editor->clearLines();
        EXPECT_EQ(editor->command("paint"), "ok sent");
    }
    EXPECT_EQ(peers[0], peers[1]);
    EXPECT_GT(parentOf(peers[0]), 1);
    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

// The extension's process killed during a run: that run ends with GIMP's error, and the next
// run, with no extension left, runs the filter in a process of its own.
TEST_F(GimpTest, WhenTheExtensionDiesTheNextRunStillRunsTheFilter) {
    useGimp("(catch #f (plug-in-halvoren-launch-halvoren RUN-NONINTERACTIVE image drawable "
            "1005))\n"
            "(plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1005)");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 200x100");
    ASSERT_TRUE(editor->waitFor("event raise"));
    const pid_t extension = std::stoi(field(editor->command("status"), "peer"));
    editor->clearLines();
    ASSERT_EQ(::kill(extension, SIGKILL), 0);
    // The Launch run ends with its process; GIMP's script goes on to the turn and saves.
    waitUntil([&] { return fs::exists(canvas + ".gimp.bmp"); }, std::chrono::seconds(60));
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");
    const std::string log = readWholeFile(canvas + ".gimp.log");
    EXPECT_NE(log.find("plug-in-halvoren-launch-halvoren"), std::string::npos) << log;
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

// A filter called from another process while Launch Halvoren... waits in the process that runs
// the filters: that call is refused with a message, and the waiting run goes on to take the
// view the editor sends.
TEST_F(GimpTest, ACallWhileLaunchWaitsIsRefusedAndTheWaitGoesOn) {
    installTestCaller();
    const std::string gate = makeFifo("caller-gate");
    const fs::path result = folder / "caller-result";
    const ScopedVariable gateName("HALVOREN_TEST_CALLER_GATE", gate);
    const ScopedVariable resultName("HALVOREN_TEST_CALLER_RESULT", result.string());
    useGimp("(plug-in-halvoren-launch-halvoren RUN-NONINTERACTIVE image drawable 1005)");
    auto editor = serve({makePanorama(128)});
    const std::string canvas = paintLaunched(*editor, "paint 200x100");
    ASSERT_TRUE(editor->waitFor("event raise"));
    const std::string peer = field(editor->command("status"), "peer");
    std::ofstream(gate) << "go\n";
    waitUntil([&] { return readWholeFile(result).find('\n') != std::string::npos; },
              std::chrono::seconds(60));
    EXPECT_EQ(readWholeFile(result),
              "execution error\nA Halvoren filter is running already; finish it, then "
              "run the filter again.\n");
    // The Launch run waits still, in the same process.
    const std::string waiting = editor->command("status");
    EXPECT_EQ(field(waiting, "command"), "20");
    EXPECT_EQ(field(waiting, "peer"), peer);
    EXPECT_EQ(editor->command("view 90 0"), "ok view h=90 v=0");
    EXPECT_EQ(editor->command("paint"), "ok sent");
    ASSERT_TRUE(editor->waitFor("event show"));
    const float heading = -90.0f * degreesToRadians;
    expectViewWithMark(*readPicture(canvas + ".gimp.bmp"),
                       *render(saved(*editor), heading, 0.0f, {200, 100}), heading, 0.0f);
    EXPECT_EQ(editor->command("quit"), "ok quit");
}

// A float sky painted in GIMP on a float drawable: the canvas GIMP opens becomes 32-bit linear
// light before the stroke, the Left filter hands the drawable back over the 8-bit link, and
// the sky's light above white, a sun of 30000 among it, comes back exactly where nobody
// painted; the stroke comes back as the light that shows as it at the exposure.
TEST_F(GimpTest, AFloatDrawableInGimpPaintsAFloatSkyAndKeepsItsLightWhereNobodyPainted) {
    constexpr float light = 3.0f;
    constexpr float sun = 30000.0f;
    PaintedSixImage sky({256, 256}, {256, 256}, PixelFormat::rgbFloat32);
    for (const CubeFace face : allCubeFaces) {
        const FaceWriter rows(sky.face(face));
        for (int y = 0; y < rows.height(); ++y) {
            std::fill_n(reinterpret_cast<float*>(rows.row(y)), 3 * rows.width(),
                        face == CubeFace::Up ? sun : light);
        }
    }
    const std::string opened = (folder / "sky_Front.exr").string();
    ASSERT_TRUE(sky.setFileName(opened));
    sky.setSaveType(standardFileTypes().findSaveId("unity-exr"));
    writeToFile(sky, prompts);

    useGimp("(gimp-image-convert-precision image PRECISION-FLOAT-LINEAR)\n"
            "(gimp-message (string-append \"precision \" (number->string "
            "(car (gimp-image-get-precision image)))))\n"
            "(paint-block image drawable 170 120 60 60 '(255 0 0))\n"
            "(plug-in-halvoren-rotate-left RUN-NONINTERACTIVE image drawable 1005)");
    auto editor = serve({opened});
    const Exposure exposure{-2.0f};
    EXPECT_EQ(editor->command("exposure -2"), "ok exposure -2 EV");
    const std::string canvas = paintInGimp(*editor, "400x300");
    // GIMP's float linear precision is 600.
    EXPECT_NE(readWholeFile(canvas + ".gimp.log").find("precision 600"), std::string::npos)
        << readWholeFile(canvas + ".gimp.log");
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");
    const std::string saved = (folder / "painted_Front.exr").string();
    ASSERT_EQ(editor->command("save " + saved + " --to unity-exr"), "ok saved " + saved);
    EXPECT_EQ(editor->command("quit"), "ok quit");
    EXPECT_EQ(editor->finish(), 0);

    PaintedSixImage painted;
    readFromFile(painted, prompts, -1, saved);
    ASSERT_TRUE(painted.highDynamicRange());
    const ShownToLinear back(exposure);
    const std::array<float, 3> stroke{back[255], back[0], back[0]};
    for (const CubeFace face : allCubeFaces) {
        const FaceReader rows(painted.face(face));
        const std::array<float, 3> kept{face == CubeFace::Up ? sun : light,
                                        face == CubeFace::Up ? sun : light,
                                        face == CubeFace::Up ? sun : light};
        int changed = 0;
        for (int y = 0; y < rows.height(); ++y) {
            for (int x = 0; x < rows.width(); ++x) {
                std::array<float, 3> rgb{};
                std::memcpy(rgb.data(), rows.pixel(x, y), sizeof rgb);
                // The stroke lies around the front face's middle; nothing else changed.
                const bool inStroke =
                    face == CubeFace::Front && std::abs(x - 128) <= 32 && std::abs(y - 128) <= 32;
                if (inStroke && x == 128 && y == 128) {
                    EXPECT_EQ(rgb, stroke);
                }
                changed += !inStroke && rgb != kept;
            }
        }
        EXPECT_EQ(changed, 0) << int(face);
    }
}
