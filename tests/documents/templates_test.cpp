#include "document_fixture.h"
#include "documents/read_from_file.h"
#include "documents/templates.h"

namespace fs = std::filesystem;

namespace {

const std::string shippedTemplates =
    std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/templates";

class Templates : public DocumentTest {
protected:
    Templates() { setMachineSettings("{\"TemplatePath\": \"" + shippedTemplates + "\"}"); }
};

} // namespace

TEST_F(Templates, EveryShippedTemplateOpensAsAnUntitledDocument) {
    for (const char* name : {"orientation_FR.png", "graded_sky_FR.png", "white_FR.png"}) {
        const auto document = openTemplateByName(prompts, name);
        ASSERT_TRUE(document) << name;
        for (CubeFace face : allCubeFaces) {
            EXPECT_EQ(document->faceSize(face), (IntSize{512, 512})) << name;
        }
        EXPECT_EQ(document->fileName(), "");
        EXPECT_EQ(document->saveType(), -1);
        EXPECT_FALSE(document->title());
    }
    EXPECT_TRUE(messages.empty());
    const auto white = openTemplateByName(prompts, "white_DN.png");
    ASSERT_TRUE(white);
    EXPECT_EQ(white->faceImages()[faceIndex(CubeFace::Up)].pixel(100, 100)[1], 255);
}

TEST_F(Templates, ATemplateThatCannotBeOpenedShowsTheMessageAndGivesNothing) {
    const struct {
        const char* name;
    } cases[] = {
        {"missing_FR.png"},   // no such file
        {"README.txt"},       // no type: read as 3DStudio, whose faces are not there
        {"../escape_FR.png"}, // not a bare file name, though it names a panorama
        {".."},
    };
    fs::create_directories(folder / "templates");
    setMachineSettings("{\"TemplatePath\": \"" + path("templates") + "\"}");
    writeWholeFile(folder / "templates" / "README.txt", "not a panorama");
    for (const char* tag : {"_FR", "_BK", "_LF", "_RT", "_UP", "_DN"}) {
        fs::copy_file(shippedTemplates + "/white" + tag + ".png",
                      path(std::string("escape") + tag + ".png"));
    }
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_FALSE(openTemplateByName(prompts, c.name)) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].text, std::string("Could not open template \"") + c.name + "\"");
        EXPECT_EQ(messages[0].caption, moduleCaption());
    }
}

TEST_F(Templates, DefaultFileComesFromTheSettings) {
    std::string fileName = "unchanged";
    EXPECT_FALSE(readDefaultFile(fileName));
    EXPECT_EQ(fileName, "unchanged");
    ASSERT_EQ(messages.size(), 1u); // the settings store's missing-value box
    setMachineSettings("{\"DefaultFile\": \"/pics/sky_FR.png\"}");
    EXPECT_TRUE(readDefaultFile(fileName));
    EXPECT_EQ(fileName, "/pics/sky_FR.png");
}

TEST_F(Templates, TheBuildTreesDefaultPanoramaOpens) {
    const ScopedVariable buildSettings("HALVOREN_CONFIG_DIRS",
                                       std::string(HALVOREN_TEST_BINARY_DIR) + "/etc/xdg");
    std::string fileName;
    ASSERT_TRUE(readDefaultFile(fileName));
    PaintedSixImage document;
    readFromFile(document, prompts, -1, fileName);
    EXPECT_EQ(document.faceSize(CubeFace::Front), (IntSize{512, 512}));
    // The sky above is blue, the ground below is not.
    const FaceImages faces = document.faceImages();
    const std::uint8_t* zenith = faces[faceIndex(CubeFace::Up)].pixel(256, 256);
    const std::uint8_t* nadir = faces[faceIndex(CubeFace::Down)].pixel(10, 10);
    EXPECT_GT(zenith[0], zenith[2]);
    EXPECT_LT(nadir[0], nadir[1]);
}
