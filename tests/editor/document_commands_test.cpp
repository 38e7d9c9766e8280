#include "codecs/png_codec.h"
#include "documents/recovery_file.h"
#include "editor/engine/editor_engine.h"
#include "image/raw_image.h"
#include "platform/replacement_journal.h"
#include "tests/editor/engine_test_support.h"
#include "tests/support/wait_until.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const std::string defaultPanorama =
    std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/default/halvoren_sky_FR.png";

// The save type "VRML Background, PNG" (sky.wrl with sky_FR.png and its siblings).
constexpr int vrmlPng = 3;

using DocumentCommands = EngineTest;

} // namespace

TEST_F(DocumentCommands, CommandsOnThePanoramaWaitForOne) {
    // Before start there is no panorama: only these can be chosen.
    const std::vector<EditorCommand> withoutPanorama{EditorCommand::New,
                                                     EditorCommand::Open,
                                                     EditorCommand::Exit,
                                                     EditorCommand::About,
                                                     EditorCommand::Help,
                                                     EditorCommand::Preferences,
                                                     EditorCommand::ToggleRuntimeDebugging};
    std::vector<EditorCommand> available;
    for (const EditorCommand command : allEditorCommands) {
        if (engine->isAvailable(command)) {
            available.push_back(command);
        }
    }
    EXPECT_EQ(available, withoutPanorama);
    ASSERT_EQ(start(), 0);
    for (const EditorCommand command : allEditorCommands) {
        // Undo and Redo wait for a change to take back or do again; the exposure, for a
        // panorama of high dynamic range (this one is 8-bit).
        const bool history = command == EditorCommand::Undo || command == EditorCommand::Redo;
        const bool exposure = ViewExposure::changedBy({}, command).has_value();
        EXPECT_EQ(engine->isAvailable(command), !history && !exposure) << int(command);
    }
}

TEST_F(DocumentCommands, StandardViewsSetTheTitleAndRedraw) {
    ASSERT_EQ(start(), 0);
    const struct {
        EditorCommand command;
        const char* title;
    } cases[] = {
        {EditorCommand::Back, "Untitled [h=180\u00B0 v=0\u00B0] - Halvoren"},
        {EditorCommand::Left, "Untitled [h=270\u00B0 v=0\u00B0] - Halvoren"},
        {EditorCommand::Right, "Untitled [h=90\u00B0 v=0\u00B0] - Halvoren"},
        {EditorCommand::Up, "Untitled [h=0\u00B0 v=90\u00B0] - Halvoren"},
        {EditorCommand::Down, "Untitled [h=0\u00B0 v=-90\u00B0] - Halvoren"},
        {EditorCommand::Forward, "Untitled [h=0\u00B0 v=0\u00B0] - Halvoren"},
    };
    window.take();
    for (const auto& c : cases) {
        EXPECT_TRUE(engine->showStandardView(c.command));
        EXPECT_EQ(window.take(),
                  (std::vector<std::string>{std::string("title ") + c.title, "redraw"}))
            << int(c.command);
    }
    EXPECT_FALSE(engine->showStandardView(EditorCommand::Save));
    EXPECT_TRUE(window.take().empty());
}

TEST_F(DocumentCommands, AFailedSaveIsReportedAndSaveAsFollowsUntilOneEnds) {
    ASSERT_EQ(start(), 0);
    PaintedSixImage& document = *engine->document();
    document.setModified(true);
    ASSERT_TRUE(document.setFileName((folder / "missing" / "sky.wrl").string()));
    document.setSaveType(vrmlPng);
    prompts.fileToSave = FileDialogChoice{(folder / "sky.wrl").string(), vrmlPng};
    window.take();
    messages.clear(); // the start's note that there is no default panorama

    EXPECT_EQ(engine->save(), SaveOutcome::Saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("IO Error ")) << messages[0];
    EXPECT_TRUE(fs::exists(folder / "sky_FR.png"));
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(window.take(),
              std::vector<std::string>{"title sky [h=0\u00B0 v=0\u00B0] - Halvoren"});

    // Save As that the user cancels ends without a word.
    messages.clear();
    prompts.fileToSave.reset();
    EXPECT_EQ(engine->saveAs(), SaveOutcome::Cancelled);
    EXPECT_TRUE(messages.empty());

    // A script's save names the type; a name the panorama cannot take is a writing error.
    engine->saveAsType((folder / "other.wrl").string(), vrmlPng);
    EXPECT_TRUE(fs::exists(folder / "other_FR.png"));
    EXPECT_EQ(window.take().back(), "title other [h=0\u00B0 v=0\u00B0] - Halvoren");
    EXPECT_THROW(engine->saveAsType((folder / "missing" / "third.wrl").string(), vrmlPng),
                 ioException);
}

TEST_F(DocumentCommands, OpenAsksFirstThenReplacesThePanoramaSeenFromTheFront) {
    ASSERT_EQ(start(), 0);
    engine->setView(1.0f, 0.5f);
    engine->document()->setModified(true);
    prompts.fileToOpen = FileDialogChoice{defaultPanorama, 0};

    // The save question cancelled: nothing happens.
    questionAnswer = MessageAnswer::Cancel;
    window.take();
    EXPECT_FALSE(engine->open());
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), (IntSize{256, 256}));
    EXPECT_TRUE(window.take().empty());

    // Changes not wanted: the file replaces the panorama.
    questionAnswer = MessageAnswer::No;
    EXPECT_TRUE(engine->open());
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), (IntSize{512, 512}));
    EXPECT_EQ(engine->viewHeading(), 0.0f);
    EXPECT_EQ(engine->viewPitch(), 0.0f);
    const std::vector<std::string> events = window.take();
    EXPECT_EQ(events.back(), "redraw");
    EXPECT_NE(std::find(events.begin(), events.end(), "commands"), events.end());

    // A file that cannot be read is reported and the panorama stays.
    messages.clear();
    prompts.fileToOpen = FileDialogChoice{(folder / "none_FR.png").string(), 0};
    EXPECT_FALSE(engine->open());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("IO Error ")) << messages[0];
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), (IntSize{512, 512}));
}

TEST_F(DocumentCommands, DamagedFacesAreToldAtStartAndOnOpenAndSavingOverThemAsks) {
    // A set of 16-pixel faces whose front face file is cut short.
    const RawImage face({16, 16});
    for (const char* tag : {"FR", "BK", "LF", "RT", "UP", "DN"}) {
        writePngFile((folder / ("sky_" + std::string(tag) + ".png")).string(), face.size(),
                     face.stride, 3, face.pixels);
    }
    const fs::path front = folder / "sky_FR.png";
    fs::resize_file(front, fs::file_size(front) / 2);
    const auto toldDamage = [&] {
        return std::any_of(messages.begin(), messages.end(), [&](const std::string& text) {
            return text.starts_with("Some picture files of the panorama in " + folder.string() +
                                    " could not be read whole:\nsky_FR.png: not read, its face "
                                    "is white: ends early\n");
        });
    };

    ASSERT_EQ(start({front.string()}), 0);
    EXPECT_TRUE(toldDamage());

    // Saving over the set asks; No saves nothing, and the document stays changed.
    engine->document()->setModified(true);
    messages.clear();
    prompts.fileToSave = FileDialogChoice{(folder / "sky.wrl").string(), vrmlPng};
    questionAnswer = MessageAnswer::No;
    EXPECT_EQ(engine->saveAs(), SaveOutcome::Cancelled);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Saving replaces files that could not be read whole"))
        << messages[0];
    EXPECT_EQ(fs::file_size(front), fs::file_size(folder / "sky_BK.png") / 2);
    EXPECT_TRUE(engine->document()->modified());

    // File > Open of the set tells it again.
    messages.clear();
    engine->document()->setModified(false);
    prompts.fileToOpen = FileDialogChoice{front.string(), 0};
    EXPECT_TRUE(engine->open());
    EXPECT_TRUE(toldDamage());
}

TEST_F(DocumentCommands, FacesOfASetThatDifferInSizeAreTold) {
    for (const char* tag : {"FR", "BK", "LF", "RT", "UP", "DN"}) {
        const RawImage face(tag[0] == 'U' ? IntSize{8, 8} : IntSize{16, 16});
        writePngFile((folder / ("sky_" + std::string(tag) + ".png")).string(), face.size(),
                     face.stride, 3, face.pixels);
    }
    ASSERT_EQ(start({(folder / "sky_FR.png").string()}), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The faces differ in size: "), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("sky_UP.png 8 x 8"), std::string::npos) << messages[0];
}

TEST_F(DocumentCommands, StartSettlesASaveKilledInTheFolderOfTheLastDialog) {
    // A writer killed after its journal was complete, in the folder Save As last went to.
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    const std::string tag = std::to_string(gone) + "-1";
    const fs::path saved = folder / "saved";
    fs::create_directories(saved);
    std::ofstream(saved / "sky_FR.png") << "old";
    std::ofstream(saved / partFileName(tag, 0)) << "new";
    std::ofstream(saved / journalFileName(tag))
        << encodeJournal({{".", partFileName(tag, 0), "sky_FR.png"}});
    setSetting("LastFolder", saved.string() + "/");
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(readWholeFile(saved / "sky_FR.png"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(saved), {}), 1);
}

// Resizing is a change: the title shows it, and Exit and Open ask before they drop it. The
// same size again changes nothing.
TEST_F(DocumentCommands, ResizePanoramaMarksThePanoramaModified) {
    ASSERT_EQ(start(), 0);
    window.take();
    messages.clear();
    EXPECT_FALSE(engine->resizePanorama({256, 256}));
    EXPECT_FALSE(engine->document()->modified());
    EXPECT_EQ(window.take(), std::vector<std::string>{"redraw"});

    EXPECT_TRUE(engine->resizePanorama({128, 128}));
    for (const CubeFace face : allCubeFaces) {
        EXPECT_EQ(engine->document()->faceSize(face), (IntSize{128, 128}));
    }
    EXPECT_TRUE(engine->document()->modified());
    // The resize can be undone now.
    EXPECT_EQ(window.take(),
              (std::vector<std::string>{"title Untitled *  [h=0\u00B0 v=0\u00B0] - Halvoren",
                                        "commands", "redraw"}));

    // The save question comes first; cancelled, the panorama stays.
    questionAnswer = MessageAnswer::Cancel;
    prompts.fileToOpen = FileDialogChoice{defaultPanorama, 0};
    EXPECT_FALSE(engine->open());
    EXPECT_FALSE(engine->requestClose());
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages) {
        EXPECT_NE(message.find("Save changes"), std::string::npos) << message;
    }
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), (IntSize{128, 128}));
    EXPECT_FALSE(engine->quitRequested());
}

// Edit > Undo takes a resize back and Redo does it again; the modified mark and the title
// follow the history, back to unmarked at the state last saved.
TEST_F(DocumentCommands, UndoAndRedoTakeBackAResizeAndTheMarkFollows) {
    ASSERT_EQ(start(), 0);
    EXPECT_FALSE(engine->undo());
    ASSERT_TRUE(engine->resizePanorama({128, 128}));
    ASSERT_TRUE(engine->resizePanorama({64, 64}));
    window.take();
    EXPECT_TRUE(engine->isAvailable(EditorCommand::Undo));
    EXPECT_FALSE(engine->isAvailable(EditorCommand::Redo));

    EXPECT_TRUE(engine->undo());
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), (IntSize{128, 128}));
    EXPECT_TRUE(engine->document()->modified());
    EXPECT_TRUE(engine->undo());
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Up), (IntSize{256, 256}));
    EXPECT_FALSE(engine->document()->modified());
    EXPECT_EQ(window.take(),
              (std::vector<std::string>{
                  "title Untitled *  [h=0\u00B0 v=0\u00B0] - Halvoren", "commands", "redraw",
                  "title Untitled [h=0\u00B0 v=0\u00B0] - Halvoren", "commands", "redraw"}));
    EXPECT_FALSE(engine->isAvailable(EditorCommand::Undo));
    EXPECT_FALSE(engine->undo());

    EXPECT_TRUE(engine->redo());
    EXPECT_TRUE(engine->redo());
    EXPECT_FALSE(engine->redo());
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Down), (IntSize{64, 64}));
    EXPECT_TRUE(engine->document()->modified());
}

// Unsaved changes are kept in the state folder; a run that ends without closing leaves them
// for the next start, which offers them back: Yes restores them, modified; No removes them.
TEST_F(DocumentCommands, UnsavedChangesOfARunThatDidNotCloseAreOfferedAtTheNextStart) {
    const fs::path kept = recoveryFolder() / "recovery_FR.png";
    ASSERT_EQ(start(), 0);
    EXPECT_FALSE(fs::exists(kept));
    ASSERT_TRUE(engine->resizePanorama({128, 128}));
    ASSERT_TRUE(waitUntil([&] { return findRecovery().has_value() && fs::exists(kept); }));
    engine.reset(); // as a crash would leave it: no close, no question

    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        if (answer == MessageAnswer::Yes) {
            // Kept again by a run that ends without closing.
            engine = std::make_unique<EditorEngine>(window, prompts);
            questionAnswer = MessageAnswer::No;
            ASSERT_EQ(start(), 0);
            ASSERT_TRUE(engine->resizePanorama({64, 64}));
            ASSERT_TRUE(waitUntil([&] { return fs::exists(kept); }));
            engine.reset();
        }
        messages.clear();
        questionAnswer = answer;
        engine = std::make_unique<EditorEngine>(window, prompts);
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [](const std::string& text) {
                                    return text.find("kept the unsaved changes to an untitled "
                                                     "panorama") != std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(messages);
        const IntSize expected = answer == MessageAnswer::Yes ? IntSize{64, 64} : IntSize{256, 256};
        EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), expected);
        EXPECT_EQ(engine->document()->modified(), answer == MessageAnswer::Yes);
        if (answer == MessageAnswer::No) {
            EXPECT_FALSE(findRecovery());
            engine.reset();
        }
    }
    // Closing with the question answered No gives the changes up: nothing is kept.
    questionAnswer = MessageAnswer::No;
    EXPECT_TRUE(engine->requestClose());
    EXPECT_FALSE(findRecovery());
    EXPECT_FALSE(fs::exists(kept));
}

// A save leaves nothing to recover; ending by a signal keeps what is unsaved.
TEST_F(DocumentCommands, ASaveRemovesTheKeptChangesAndEndingBySignalKeepsThem) {
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(engine->resizePanorama({128, 128}));
    ASSERT_TRUE(waitUntil([&] { return findRecovery().has_value(); }));
    const std::string saved = (folder / "saved.wrl").string();
    ASSERT_EQ(engine->saveAsType(saved, 3), SaveOutcome::Saved);
    EXPECT_FALSE(findRecovery());
    ASSERT_TRUE(engine->resizePanorama({64, 64}));
    engine->endWithoutAsking();
    EXPECT_TRUE(engine->quitRequested());
    const std::optional<RecoveryRecord> record = findRecovery();
    ASSERT_TRUE(record);
    EXPECT_EQ(fs::path(record->fileName).filename(), "saved.wrl");
    EXPECT_EQ(record->saveType, 3);
}

// A resize the memory cannot hold is refused with a word why, and nothing changes.
TEST_F(DocumentCommands, AResizeBeyondTheMemoryIsRefusedAndChangesNothing) {
    ASSERT_EQ(start(), 0);
    messages.clear();
    EXPECT_FALSE(engine->resizePanorama({60000, 60000}));
    EXPECT_EQ(engine->document()->faceSize(CubeFace::Front), (IntSize{256, 256}));
    EXPECT_FALSE(engine->document()->modified());
    EXPECT_FALSE(engine->isAvailable(EditorCommand::Undo));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Resizing the panorama to 60000 x 60000 needs"), std::string::npos)
        << messages[0];
}
