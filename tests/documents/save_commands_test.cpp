#include "base/io_exception.h"
#include "codecs/png_codec.h"
#include "document_fixture.h"
#include "documents/ask_save_changes.h"
#include "documents/save_commands.h"
#include "documents/standard_file_types.h"
#include "geometry/painted_six_image.h"
#include "platform/settings_store.h"

namespace fs = std::filesystem;

namespace {

class SaveCommands : public DocumentTest {
protected:
    SaveCommands() { document.replaceFaces(taggedFaces({8, 8})); }

    static std::optional<FileDialogChoice> choose(const std::string& name, int entry) {
        return FileDialogChoice{name, entry};
    }

    PaintedSixImage document;
};

} // namespace

TEST_F(SaveCommands, SaveAsResolvesTheTypeFromTheName) {
    const struct {
        const char* name;
        int entry;
        int saveType;
        const char* firstFile;
    } cases[] = {
        {"a_FR.tga", 1, 0, "a_FR.tga"},      // only 3DStudio fits the name
        {"b.ivr", 3, 3, "b.ivr_FR.png"},     // six types fit ".ivr" equally: the entry stays
        {"cft.tga", 0, 0, "cft.tga_FR.tga"}, // two QuakeII types tie: the entry stays
        {"dbk.pcx", 0, 2, "dft.pcx"},        // only Targa & PCX fits
        {"e.png", 7, 7, "e.png.jpg"},        // nothing fits: the entry stays
    };
    for (const auto& c : cases) {
        prompts.saveAnswers.push_back(choose(path(c.name), c.entry));
        EXPECT_EQ(saveAs(document, prompts), SaveOutcome::Saved) << c.name;
        EXPECT_EQ(document.saveType(), c.saveType) << c.name;
        EXPECT_EQ(document.fileName(), path(c.name));
        EXPECT_TRUE(fs::exists(folder / c.firstFile)) << c.firstFile;
    }
    EXPECT_TRUE(fs::exists(folder / "b.ivr.wrl"));
}

TEST_F(SaveCommands, SaveAsStartsFromTheLastFolderAndTypeAndStoresThem) {
    writeSettingString("LastFolder", path("earlier/"));
    writeSettingNumber("LastType", 4);
    prompts.saveAnswers.push_back(choose(path("sky.wrl"), 3));
    ASSERT_EQ(saveAs(document, prompts), SaveOutcome::Saved);
    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    const FileDialogRequest& request = prompts.saveRequests[0];
    EXPECT_EQ(request.initialFolder, path("earlier/"));
    EXPECT_EQ(request.selectedEntry, 4);
    ASSERT_EQ(request.entries.size(), std::size_t(standardFileTypes().saveCount()));
    EXPECT_EQ(request.entries[3].pattern, "*.wrl");
    for (std::size_t i = 0; i < request.entries.size(); ++i) {
        // "Options..." is offered only for QuakeII, Targa & PCX.
        EXPECT_EQ(request.entries[i].optionsDialog, i == 2 ? "PCXOPTIONS" : "") << i;
    }
    EXPECT_EQ(readSettingString("LastFolder", IfMissing::Silent), folder.string() + "/");
    EXPECT_EQ(readSettingNumber("LastType", IfMissing::Silent), 3);

    // With a type of its own, the document preselects it.
    prompts.saveAnswers.push_back(std::nullopt);
    saveAs(document, prompts);
    EXPECT_EQ(prompts.saveRequests[1].selectedEntry, 3);
}

TEST_F(SaveCommands, OnlyASaveThatSucceededIsRemembered) {
    writeSettingString("LastFolder", path("earlier/"));
    writeSettingNumber("LastType", 4);
    const std::string failing[] = {path("missing/sky.wrl"), "/proc/sky.wrl", ""};
    for (const std::string& name : failing) {
        prompts.saveAnswers.push_back(choose(name, 3));
        try {
            EXPECT_EQ(saveAs(document, prompts), SaveOutcome::Cancelled) << name;
        } catch (const ioException&) {
        }
        EXPECT_EQ(readSettingString("LastFolder", IfMissing::Silent), path("earlier/")) << name;
        EXPECT_EQ(readSettingNumber("LastType", IfMissing::Silent), 4) << name;
    }
}

TEST_F(SaveCommands, CancellingSaveAsChangesNothing) {
    document.setModified(true);
    prompts.saveAnswers.push_back(std::nullopt);
    EXPECT_EQ(saveAs(document, prompts), SaveOutcome::Cancelled);
    EXPECT_EQ(document.fileName(), "");
    EXPECT_EQ(document.saveType(), -1);
    EXPECT_TRUE(document.modified());
    EXPECT_FALSE(fs::exists(folder / "user")); // no setting written
}

TEST_F(SaveCommands, SaveWithoutANameAsksForOneAndWithOneDoesNot) {
    prompts.saveAnswers.push_back(choose(path("sky.wrl"), 3));
    EXPECT_EQ(save(document, prompts), SaveOutcome::Saved);
    EXPECT_EQ(prompts.saveRequests.size(), 1u);
    fs::remove(folder / "sky_FR.png");
    EXPECT_EQ(save(document, prompts), SaveOutcome::Saved);
    EXPECT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_TRUE(fs::exists(folder / "sky_FR.png"));
    EXPECT_EQ(prompts.busyDepth, 0);
}

TEST_F(SaveCommands, PathsAsLongAsLinuxTakesAreSavedAndLongerOnesRefused) {
    // Folders nested to some 4000 characters: far beyond 260, within a Linux path's 4096 bytes.
    fs::path deep = folder;
    while (deep.string().size() < 3900) {
        deep /= std::string(240, 'd');
    }
    fs::create_directories(deep);
    const std::string name = (deep / "sky.wrl").string();
    prompts.saveAnswers.push_back(choose(name, 3));
    EXPECT_EQ(saveAs(document, prompts), SaveOutcome::Saved);
    EXPECT_EQ(document.fileName(), name);
    EXPECT_FALSE(document.modified());
    EXPECT_TRUE(samePixels(*readPictureFile(readPngFile, (deep / "sky_DN.png").string()),
                           document.face(CubeFace::Down)));

    // A name Linux cannot take is a writing error of that name; nothing is saved.
    document.setModified(true);
    const std::string tooLong =
        (deep / (std::string(4100 - deep.string().size(), 'x') + ".wrl")).string();
    prompts.saveAnswers.push_back(choose(tooLong, 3));
    try {
        saveAs(document, prompts);
        ADD_FAILURE() << "a name of " << tooLong.size() << " bytes was taken";
    } catch (const ioException& error) {
        EXPECT_EQ(error.kind(), ioException::Writing);
        EXPECT_EQ(error.fileName(), tooLong);
    }
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(document.fileName(), name);
}

TEST_F(SaveCommands, AskSaveChangesAnswers) {
    const struct {
        bool modified;
        std::vector<MessageAnswer> answers;
        std::optional<FileDialogChoice> saveChoice;
        SaveChangesOutcome result;
        std::size_t questions;
    } cases[] = {
        {false, {}, std::nullopt, SaveChangesOutcome::GoOn, 0},
        {true, {MessageAnswer::No}, std::nullopt, SaveChangesOutcome::GoOn, 1},
        {true, {MessageAnswer::Cancel}, std::nullopt, SaveChangesOutcome::Cancelled, 1},
        // the save dialog was cancelled
        {true, {MessageAnswer::Yes}, std::nullopt, SaveChangesOutcome::Cancelled, 1},
        {true, {MessageAnswer::Yes}, FileDialogChoice{"", 0}, SaveChangesOutcome::Cancelled, 1},
    };
    for (const auto& c : cases) {
        messages.clear();
        answers.assign(c.answers.begin(), c.answers.end());
        prompts.saveAnswers = {c.saveChoice};
        document.setModified(c.modified);
        EXPECT_EQ(askSaveChanges(document, prompts, MessageButtons::YesNoCancel), c.result);
        EXPECT_EQ(messages.size(), c.questions);
    }
    // Yes saves through Save As, even for a document that has a name.
    document.setFileName(path("named.wrl"));
    document.setSaveType(3);
    document.setTitle("named");
    document.setModified(true);
    messages.clear();
    answers = {MessageAnswer::Yes};
    prompts.saveAnswers = {choose(path("other.wrl"), 3)};
    EXPECT_EQ(askSaveChanges(document, prompts, MessageButtons::YesNoCancel),
              SaveChangesOutcome::GoOn);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Save changes to named?");
    EXPECT_EQ(messages[0].caption, "Halvoren");
    EXPECT_EQ(messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(fs::exists(folder / "other_FR.png"));
    EXPECT_FALSE(document.modified());
}

TEST_F(SaveCommands, AFailedSaveIsReportedAndTheQuestionAskedAgain) {
    fs::create_directories(folder / "sky_FR.png" / "in the way");
    document.setModified(true);
    answers = {MessageAnswer::Yes, MessageAnswer::No};
    prompts.saveAnswers = {choose(path("sky.wrl"), 3)};
    EXPECT_EQ(askSaveChanges(document, prompts, MessageButtons::YesNoCancel),
              SaveChangesOutcome::GoOn);
    ASSERT_EQ(prompts.fileErrors.size(), 1u);
    EXPECT_TRUE(prompts.fileErrors[0].starts_with("IO Error ")) << prompts.fileErrors[0];
    EXPECT_TRUE(prompts.fileErrors[0].ends_with(" " + path("sky_FR.png"))) << prompts.fileErrors[0];
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Save changes to Halvoren file?"); // still untitled
    EXPECT_TRUE(document.modified());
}

TEST_F(SaveCommands, PromptsWithoutAFileErrorBoxOfTheirOwnUseTheModuleBox) {
    struct PlainPrompts : DocumentPrompts {
        std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest&) override {
            return std::nullopt;
        }
        std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest&) override {
            return FileDialogChoice{"/nonexistent/folder/sky.wrl", 3};
        }
        std::optional<int> askVerticalFieldOfView(int) override { return std::nullopt; }
    } plain;
    document.setModified(true);
    answers = {MessageAnswer::Yes, MessageAnswer::Ok, MessageAnswer::Cancel};
    EXPECT_EQ(askSaveChanges(document, plain, MessageButtons::YesNoCancel),
              SaveChangesOutcome::Cancelled);
    ASSERT_EQ(messages.size(), 3u); // question, file error, question
    EXPECT_TRUE(messages[1].text.starts_with("IO Error ")) << messages[1].text;
    EXPECT_EQ(messages[1].caption, moduleCaption());
}
