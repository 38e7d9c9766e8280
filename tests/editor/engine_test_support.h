// What the engine's tests share: a window that records what it was asked to do, prompts
// with scripted answers, and a fixture that gives each test its own link name, settings,
// temporary folder and message boxes, and runs the plug-in side in a process of its own.
#pragma once

#include "editor/engine/declining_prompts.h"
#include "editor/engine/editor_engine.h"
#include "editor/engine/editor_prompts.h"
#include "editor/engine/editor_window.h"
#include "image/raw_image.h"
#include "platform/child_process.h"
#include "platform/message_sink.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Records every call as a line: "title TEXT", "show", "hide", "minimise", "raise", "redraw",
// "commands", "resize WxH".
class FakeWindow : public EditorWindow {
public:
    void setTitle(const std::string& title) override;
    void showNormal() override { events.push_back("show"); }
    void hide() override { events.push_back("hide"); }
    void minimise() override { events.push_back("minimise"); }
    void bringToFront() override { events.push_back("raise"); }
    void requestRedraw() override { events.push_back("redraw"); }
    void commandsChanged() override { events.push_back("commands"); }
    void resizeForView(IntSize viewSize) override;
    IntSize proposedCanvasSize() const override { return viewSize; }
    void setBusy(bool) override {}

    // The events since the last call, which forgets them.
    std::vector<std::string> take();

    std::vector<std::string> events;
    std::string title;
    IntSize viewSize;
};

// Declines what the test has given no answer for (the canvas size among them).
class ScriptedPrompts : public DecliningPrompts {
public:
    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest&) override;
    std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest&) override;
    std::optional<IntSize> chooseCanvasSize(IntSize faceSize, IntSize proposed,
                                            IntSize& rememberedSize) override;
    NewPanoramaChoice chooseNewPanorama(IntSize& rememberedSize) override;

    // The answers; none cancels.
    NewPanoramaChoice newPanorama = NewPanoramaChoice::Cancel;
    std::optional<IntSize> newPanoramaSize;
    std::optional<FileDialogChoice> fileToOpen;
    std::optional<FileDialogChoice> fileToSave;

    // What the Choose size dialog was shown with.
    IntSize askedFaceSize;
    IntSize askedProposal;
    int canvasSizeQuestions = 0;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Writes a user setting of the test.
    void setSetting(const std::string& name, const std::string& text);
    void setSetting(const std::string& name, int number);

    // A shell script of the test, executable, named after what it stands for.
    std::string writeScript(const std::string& name, const std::string& body);
    // A FIFO in the test's folder.
    std::string makeFifo(const std::string& name);

    // Starts the engine with these command-line tokens after the program name.
    int start(const std::vector<std::string>& tokens = {});

    // Runs passes, waiting on the engine's descriptors (and extra ones) in between, until done
    // answers true; fails the test when that has not happened after a minute.
    void runUntil(const std::function<bool()>& done, std::vector<int> extra = {});

    // The plug-in side: editor_test_plugin with these key=value arguments.
    ChildProcess startPlugin(const std::vector<std::string>& arguments);
    // Runs passes until the plug-in has ended; its exit status (-1 when killed).
    int finishPlugin(ChildProcess& plugin);

    // Paint this view without a plug-in: a canvas of that size written to a file, the paint
    // program (which must be set) started on it. Returns the canvas file.
    std::string paintIntoFile(IntSize canvas);

    // Pictures as the canvas file holds them.
    static std::unique_ptr<RawImage> readPicture(const std::string& path);
    static void writePicture(const std::string& path, const RawImage& picture);
    // Fills a rectangle (x, y from the top) of the picture with one colour.
    static void paintRectangle(RawImage& picture, int x, int y, int width, int height,
                               std::uint32_t rgb);
    // The document's canvas as a picture, without the marks.
    std::unique_ptr<RawImage> canvasPicture();

    // The red, green, blue of a face pixel (x, y from the top).
    std::uint32_t facePixel(CubeFace face, int x, int y);

    std::filesystem::path folder;
    std::vector<std::string> messages;
    MessageAnswer questionAnswer = MessageAnswer::No;
    FakeWindow window;
    ScriptedPrompts prompts;
    std::unique_ptr<EditorEngine> engine;

private:
    ScopedVariable link_;
    ScopedVariable home_;
    // The recovery of unsaved work stays in the test's folder.
    ScopedVariable state_;
    ScopedVariable dirs_;
    ScopedVariable tmpdir_;
    ScopedVariable tmp_;
    MessageSink previousSink_;
};
