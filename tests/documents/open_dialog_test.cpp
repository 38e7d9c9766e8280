#include "codecs/bmp_codec.h"
#include "codecs/png_codec.h"
#include "document_fixture.h"
#include "documents/face_tags.h"
#include "documents/open_dialog.h"
#include "documents/save_commands.h"
#include "documents/standard_file_types.h"
#include "geometry/painted_six_image.h"
#include "platform/settings_store.h"

namespace fs = std::filesystem;

namespace {

class OpenDialog : public DocumentTest {
protected:
    void writePngSet(const std::string& stem) {
        for (std::size_t i = 0; i < 6; ++i) {
            const auto face = taggedPicture({8, 8}, std::uint8_t(10 * (i + 1)));
            writePngFile(stem + faceTags[i] + ".png", face->size(), face->stride, 3, face->pixels);
        }
    }
    void writeBmp(const std::string& name, IntSize size) {
        const auto picture = taggedPicture(size, 5);
        writeBmpFile(name, picture->size(), picture->stride, 3, picture->pixels);
    }
    std::optional<std::string> lastFolder() {
        return readSettingString("LastFolder", IfMissing::Silent);
    }
    std::optional<std::int32_t> lastType() {
        return readSettingNumber("LastType", IfMissing::Silent);
    }
};

} // namespace

TEST_F(OpenDialog, OpeningASetNamesTheDocumentForSavingBackInPlace) {
    writePngSet(path("sky"));
    writeWholeFile(folder / "sky.wrl", "existing scene");
    writeSettingString("LastFolder", "/elsewhere/");
    writeSettingNumber("LastType", 5);
    prompts.openAnswers.push_back(FileDialogChoice{path("sky_RT.png"), 3});
    PaintedSixImage document;
    ASSERT_EQ(openDialog(document, prompts, false), OpenOutcome::Opened);
    ASSERT_EQ(prompts.openRequests.size(), 1u);
    EXPECT_EQ(prompts.openRequests[0].initialFolder, "/elsewhere/");
    EXPECT_EQ(prompts.openRequests[0].selectedEntry, 5);
    EXPECT_EQ(prompts.openRequests[0].entries.size(), std::size_t(standardFileTypes().openCount()));
    EXPECT_EQ(document.fileName(), path("sky.wrl"));
    EXPECT_EQ(document.saveType(), 3);
    EXPECT_EQ(document.title(), "sky");
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(lastFolder(), folder.string() + "/");
    EXPECT_EQ(lastType(), 3);

    // Save writes back to the same faces without asking and keeps the scene file.
    paintTagged(document.face(CubeFace::Up), 200);
    fs::remove(folder / "sky_UP.png");
    EXPECT_EQ(save(document, prompts), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.saveRequests.empty());
    EXPECT_EQ(readPictureFile(readPngFile, path("sky_UP.png"))->pixel(1, 1)[0], 200);
    EXPECT_EQ(readWholeFile(folder / "sky.wrl"), "existing scene");
}

TEST_F(OpenDialog, ANameOfAnotherTypeOpensAsThatTypeAndANameOfNoneAsTheChosenOne) {
    writePngSet(path("sky"));
    writeBmp(path("flat.xyz"), {16, 8});
    const struct {
        const char* name;
        int entry;
        int saveType;
        const char* fileName;
    } cases[] = {{"sky_DN.png", 0, 3, "sky.wrl"}, {"flat.xyz", 8, 8, "flat.xyz.ivr"}};
    for (const auto& c : cases) {
        prompts.openAnswers.push_back(FileDialogChoice{path(c.name), c.entry});
        PaintedSixImage document;
        ASSERT_EQ(openDialog(document, prompts, false), OpenOutcome::Opened) << c.name;
        EXPECT_EQ(document.saveType(), c.saveType) << c.name;
        EXPECT_EQ(document.fileName(), path(c.fileName));
    }
}

TEST_F(OpenDialog, ACylinderHasNoSaveTypeSoSaveAsksForAName) {
    writeBmp(path("bryce.bmp"), {32, 8});
    prompts.openAnswers.push_back(FileDialogChoice{path("bryce.bmp"), 11});
    PaintedSixImage document;
    ASSERT_EQ(openDialog(document, prompts, false), OpenOutcome::Opened);
    EXPECT_EQ(document.fileName(), "");
    EXPECT_EQ(document.saveType(), -1);
    EXPECT_EQ(document.title(), "bryce");
    prompts.saveAnswers.push_back(std::nullopt);
    EXPECT_EQ(save(document, prompts), SaveOutcome::Cancelled);
    EXPECT_EQ(prompts.saveRequests.size(), 1u);
}

TEST_F(OpenDialog, TemplateModeStartsInTheTemplateFolderAndLeavesTheDocumentUnnamed) {
    setMachineSettings("{\"TemplatePath\": \"" + path("templates") + "\"}");
    fs::create_directories(folder / "templates");
    writePngSet(path("templates/grid"));
    prompts.openAnswers.push_back(FileDialogChoice{path("templates/grid_FR.png"), 3});
    PaintedSixImage document;
    ASSERT_EQ(openDialog(document, prompts, true), OpenOutcome::Opened);
    EXPECT_EQ(prompts.openRequests[0].initialFolder, path("templates"));
    EXPECT_EQ(prompts.openRequests[0].selectedEntry, 3); // VRML Background, PNG
    EXPECT_EQ(document.fileName(), "");
    EXPECT_EQ(document.saveType(), -1);
    EXPECT_FALSE(document.title());
    EXPECT_TRUE(document.hasFaces());
    EXPECT_FALSE(lastFolder());
    EXPECT_FALSE(lastType());
    EXPECT_TRUE(messages.empty());
}

TEST_F(OpenDialog, CancellingOpensNothingAndAFailedReadPassesItsError) {
    PaintedSixImage document;
    prompts.openAnswers.push_back(std::nullopt);
    EXPECT_EQ(openDialog(document, prompts, false), OpenOutcome::Cancelled);
    EXPECT_FALSE(document.hasFaces());
    prompts.openAnswers.push_back(FileDialogChoice{path("none_FR.png"), 3});
    EXPECT_THROW(openDialog(document, prompts, false), ioException);
    EXPECT_FALSE(lastType());
}
