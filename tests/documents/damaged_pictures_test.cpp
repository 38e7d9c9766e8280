#include "codecs/png_codec.h"
#include "document_fixture.h"
#include "documents/damaged_pictures.h"
#include "documents/face_tags.h"
#include "documents/open_dialog.h"
#include "documents/read_from_file.h"
#include "documents/save_commands.h"
#include "geometry/painted_six_image.h"

namespace fs = std::filesystem;

namespace {

class DamagedPictures : public DocumentTest {
protected:
    // A VRML set of tagged 8 x 8 faces whose front face file is cut short, opened.
    DamagedPictures() {
        for (std::size_t i = 0; i < 6; ++i) {
            const auto face = taggedPicture({8, 8}, std::uint8_t(10 * (i + 1)));
            writePngFile(path(std::string("sky") + faceTags[i] + ".png"), face->size(),
                         face->stride, 3, face->pixels);
        }
        const std::string bytes = readWholeFile(path("sky_FR.png"));
        writeWholeFile(path("sky_FR.png"), bytes.substr(0, bytes.size() / 2));
        cutFront = bytes.substr(0, bytes.size() / 2);
        prompts.openAnswers.push_back(FileDialogChoice{path("sky_FR.png"), 0});
        EXPECT_EQ(openDialog(document, prompts, false), OpenOutcome::Opened);
    }

    std::string cutFront;
    PaintedSixImage document;
};

} // namespace

TEST_F(DamagedPictures, OpeningTellsWhichFileWasNotReadWholeAndWhy) {
    const std::string text = openingProblemsText(document.picturesRead());
    // The file as it is says why, and the first line says where.
    EXPECT_TRUE(text.starts_with("Some picture files of the panorama in " + folder.string() +
                                 " could not be read whole:\nsky_FR.png: not read, its face "
                                 "is white: ends early\n"))
        << text;
    EXPECT_EQ(text.find("IO Error"), std::string::npos) << text;
    EXPECT_EQ(text.find("sky_BK.png"), std::string::npos) << text;
    EXPECT_NE(text.find("Saving over a file that was not read whole asks first."),
              std::string::npos);

    // A face left out of a set is no damage; faces of different sizes are told by name.
    fs::remove(folder / "sky_FR.png");
    const auto small = taggedPicture({4, 4}, 99);
    writePngFile(path("sky_UP.png"), small->size(), small->stride, 3, small->pixels);
    PaintedSixImage other;
    readFromFile(other, prompts, -1, path("sky_BK.png"));
    EXPECT_EQ(openingProblemsText(other.picturesRead()),
              "The faces differ in size: sky_BK.png 8 x 8, sky_LF.png 8 x 8, sky_RT.png 8 x 8, "
              "sky_UP.png 4 x 4, sky_DN.png 8 x 8");
    EXPECT_EQ(openingProblemsText(document.picturesRead()).find("differ"), std::string::npos);
}

// Each way a face file can be damaged is told by its reason; where the file tells nothing,
// the reader's own words are shown.
TEST_F(DamagedPictures, EachDamageIsToldByItsReason) {
    const std::string whole = readWholeFile(path("sky_BK.png"));
    const struct {
        const char* name;
        std::string bytes;
        const char* line;
    } rows[] = {
        {"cut short", whole.substr(0, whole.size() / 2),
         "sky_BK.png: not read, its face is white: ends early"},
        {"another type", "GIF89a" + std::string(64, '\0'),
         "sky_BK.png: not read, its face is white: not a PNG file"},
        {"empty", "", "sky_BK.png: not read, its face is white: the file is empty"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeWholeFile(path("sky_BK.png"), row.bytes);
        PaintedSixImage opened;
        readFromFile(opened, prompts, -1, path("sky_LF.png"));
        const std::string text = openingProblemsText(opened.picturesRead());
        EXPECT_NE(text.find("\n" + std::string(row.line) + "\n"), std::string::npos) << text;
    }
    // A picture the reader refuses although the file looks whole: the reader's words.
    PictureOutcome refused;
    refused.fileName = path("sky_LF.png");
    refused.kind = PictureOutcome::Kind::Unreadable;
    refused.text = "IO Error reading " + path("sky_LF.png") + ": bad colour type";
    EXPECT_NE(openingProblemsText({refused}).find("sky_LF.png: not read, its face is white (IO "
                                                  "Error reading " +
                                                  path("sky_LF.png") + ": bad colour type)"),
              std::string::npos);
}

TEST_F(DamagedPictures, SavingOverTheDamagedFileAsksFirstAndNoKeepsIt) {
    document.setModified(true);
    answers = {MessageAnswer::No};
    EXPECT_EQ(save(document, prompts), SaveOutcome::Cancelled);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages[0].defaultAnswer, MessageAnswer::No);
    EXPECT_NE(messages[0].text.find("\nsky_FR.png: not read"), std::string::npos)
        << messages[0].text;
    EXPECT_EQ(readWholeFile(path("sky_FR.png")), cutFront);
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(prompts.busyDepth, 0);

    // A sink that cannot ask anybody takes the default, No, as the command line does.
    messages.clear();
    EXPECT_EQ(saveAsType(document, prompts, path("sky.wrl"), 3), SaveOutcome::Cancelled);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(readWholeFile(path("sky_FR.png")), cutFront);

    // Saved elsewhere: nothing to ask.
    messages.clear();
    fs::create_directories(folder / "elsewhere");
    EXPECT_EQ(saveAsType(document, prompts, path("elsewhere/sky.wrl"), 3), SaveOutcome::Saved);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DamagedPictures, YesSavesOverItAndTheNextSaveAsksNoMore) {
    // The set reached through a link is the same set.
    fs::create_symlink(folder, folder / "link");
    answers = {MessageAnswer::Yes};
    EXPECT_EQ(saveAsType(document, prompts, path("link/sky.wrl"), 3), SaveOutcome::Saved);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(samePixels(*readPictureFile(readPngFile, path("sky_FR.png")),
                           document.face(CubeFace::Front)));
    EXPECT_TRUE(save(document, prompts) == SaveOutcome::Saved);
    EXPECT_EQ(messages.size(), 1u);
}
