#include "tests/editor/engine_test_support.h"

#include "codecs/bmp_codec.h"
#include "image_loading/image_loaders.h"
#include "platform/settings_store.h"
#include "tests/support/test_folder.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A link name no other test, and no editor of the user, uses.
std::string uniqueLinkName() {
    static int count = 0;
    return "HalvorenEngineTest" + std::to_string(::getpid()) + "_" + std::to_string(++count);
}

} // namespace

void FakeWindow::setTitle(const std::string& text) {
    title = text;
    events.push_back("title " + text);
}

void FakeWindow::resizeForView(IntSize size) {
    viewSize = size;
    events.push_back("resize " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

std::vector<std::string> FakeWindow::take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
}

std::optional<FileDialogChoice> ScriptedPrompts::chooseFileToOpen(const FileDialogRequest&) {
    return fileToOpen;
}

std::optional<FileDialogChoice> ScriptedPrompts::chooseFileToSave(const FileDialogRequest&) {
    return fileToSave;
}

std::optional<IntSize> ScriptedPrompts::chooseCanvasSize(IntSize faceSize, IntSize proposed,
                                                         IntSize& rememberedSize) {
    askedFaceSize = faceSize;
    askedProposal = proposed;
    ++canvasSizeQuestions;
    return DecliningPrompts::chooseCanvasSize(faceSize, proposed, rememberedSize);
}

EditorPrompts::NewPanoramaChoice ScriptedPrompts::chooseNewPanorama(IntSize& rememberedSize) {
    if (newPanoramaSize) {
        rememberedSize = *newPanoramaSize;
    }
    return newPanorama;
}

EngineTest::EngineTest()
    : folder(freshTestFolder("editor_engine")), link_("HALVOREN_LINK_NAME", uniqueLinkName()),
      home_("HALVOREN_CONFIG_HOME", (folder / "user").string()),
      state_("HALVOREN_STATE_HOME", (folder / "state").string()),
      dirs_("HALVOREN_CONFIG_DIRS", (folder / "machine").string()),
      tmpdir_("TMPDIR", (folder / "tmp").string()), tmp_("TMP", std::nullopt) {
    fs::create_directories(folder / "tmp");
    previousSink_ = setMessageSink([this](const Message& message) {
        messages.push_back(message.text);
        return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : questionAnswer;
    });
    engine = std::make_unique<EditorEngine>(window, prompts);
}

EngineTest::~EngineTest() {
    engine.reset();
    setMessageSink(previousSink_);
}

void EngineTest::setSetting(const std::string& name, const std::string& text) {
    ASSERT_TRUE(writeSettingString(name, text));
}

void EngineTest::setSetting(const std::string& name, int number) {
    ASSERT_TRUE(writeSettingNumber(name, number));
}

std::string EngineTest::writeScript(const std::string& name, const std::string& body) {
    const fs::path script = folder / name;
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

std::string EngineTest::makeFifo(const std::string& name) {
    const fs::path fifo = folder / name;
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    return fifo.string();
}

int EngineTest::start(const std::vector<std::string>& tokens) {
    std::vector<std::string> commandLine{"halvoren"};
    commandLine.insert(commandLine.end(), tokens.begin(), tokens.end());
    return engine->start(commandLine);
}

void EngineTest::runUntil(const std::function<bool()>& done, std::vector<int> extra) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        while (engine->runPass()) {
        }
        if (done()) {
            return;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            FAIL() << "the awaited state was not reached";
        }
        std::vector<pollfd> watched;
        for (int descriptor : engine->waitDescriptors()) {
            watched.push_back({.fd = descriptor, .events = POLLIN, .revents = 0});
        }
        for (int descriptor : extra) {
            watched.push_back({.fd = descriptor, .events = POLLIN, .revents = 0});
        }
        // Some awaited states (a file a process writes) wake no descriptor: they are looked
        // at again soon.
        ::poll(watched.data(), watched.size(), 20);
    }
}

ChildProcess EngineTest::startPlugin(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{EDITOR_TEST_PLUGIN};
    command.insert(command.end(), arguments.begin(), arguments.end());
    int error = 0;
    ChildProcess plugin = ChildProcess::spawn(command, error);
    EXPECT_EQ(error, 0);
    return plugin;
}

int EngineTest::finishPlugin(ChildProcess& plugin) {
    runUntil([&plugin] { return plugin.hasEnded(); }, {plugin.descriptor()});
    const std::optional<int> status = plugin.collect();
    if (!status || !WIFEXITED(*status)) {
        return -1;
    }
    return WEXITSTATUS(*status);
}

std::string EngineTest::paintIntoFile(IntSize canvas) {
    prompts.canvasSize = canvas;
    engine->paintThisView();
    return engine->canvasFilePath();
}

std::unique_ptr<RawImage> EngineTest::readPicture(const std::string& path) {
    return loadRawImage(path);
}

void EngineTest::writePicture(const std::string& path, const RawImage& picture) {
    writeBmpFile(path, picture.size(), picture.stride, 3, picture.pixels);
}

void EngineTest::paintRectangle(RawImage& picture, int x, int y, int width, int height,
                                std::uint32_t rgb) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            std::uint8_t* pixel = picture.pixel(column, picture.height - 1 - row);
            pixel[0] = std::uint8_t(rgb);
            pixel[1] = std::uint8_t(rgb >> 8);
            pixel[2] = std::uint8_t(rgb >> 16);
        }
    }
}

std::unique_ptr<RawImage> EngineTest::canvasPicture() {
    const PaintedSixImage& document = *engine->document();
    const IntSize size = document.canvasSize();
    auto picture = std::make_unique<RawImage>(size);
    const std::uint8_t* from = document.canvasPixels();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x, from += 4) {
            std::uint8_t* to = picture->pixel(x, size.height - 1 - y);
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return picture;
}

std::uint32_t EngineTest::facePixel(CubeFace face, int x, int y) {
    const TiledFace& image = engine->document()->face(face);
    std::uint8_t pixel[3];
    image.readRow(image.size().height - 1 - y, x, 1, pixel);
    return std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[0];
}
