#include "base/angles.h"
#include "codecs/bmp_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/png_codec.h"
#include "codecs/tga_codec.h"
#include "document_fixture.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "geometry/painted_six_image.h"

#include <sys/resource.h>

#include <csignal>

namespace fs = std::filesystem;

namespace {

class WriteToFile : public DocumentTest {
public:
    // A document of tagged faces named for saving as the save type.
    std::unique_ptr<PaintedSixImage> taggedDocument(const std::string& fileName, int saveType,
                                                    IntSize size = {8, 8}) {
        auto document = std::make_unique<PaintedSixImage>();
        document->replaceFaces(taggedFaces(size));
        document->setFileName(fileName);
        document->setSaveType(saveType);
        document->setModified(true);
        return document;
    }

    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(WriteToFile, FaceSetsWriteEachFaceUnderItsTag) {
    const struct {
        int saveType;
        const char* name;
        ImageReadFn reader;
        // Face file names in face-tag order, and the cube face each holds.
        std::array<const char*, 6> files;
        std::array<int, 6> faceInFile;
        const char* scene;
    } cases[] = {
        {0,
         "sky_FR.tga",
         readTgaFile,
         {"sky_FR.tga", "sky_BK.tga", "sky_LF.tga", "sky_RT.tga", "sky_UP.tga", "sky_DN.tga"},
         {1, 0, 2, 3, 4, 5},
         nullptr},
        {3,
         "sky.wrl",
         readPngFile,
         {"sky_FR.png", "sky_BK.png", "sky_LF.png", "sky_RT.png", "sky_UP.png", "sky_DN.png"},
         {0, 1, 2, 3, 4, 5},
         "sky.wrl"},
        {6,
         "sky.ivr",
         readBmpFile,
         {"sky_FR.bmp", "sky_BK.bmp", "sky_LF.bmp", "sky_RT.bmp", "sky_UP.bmp", "sky_DN.bmp"},
         {0, 1, 2, 3, 4, 5},
         "sky.ivr"},
        // A name without the type's pattern is used whole as the stem.
        {3,
         "plain",
         readPngFile,
         {"plain_FR.png", "plain_BK.png", "plain_LF.png", "plain_RT.png", "plain_UP.png",
          "plain_DN.png"},
         {0, 1, 2, 3, 4, 5},
         "plain.wrl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        auto document = taggedDocument(path("out/") + c.name, c.saveType);
        writeToFile(*document, prompts);
        for (std::size_t i = 0; i < 6; ++i) {
            const auto file = readPictureFile(c.reader, path("out/") + c.files[i]);
            EXPECT_TRUE(samePixels(*file, document->face(CubeFace(c.faceInFile[i])))) << i;
        }
        const std::size_t expectedFiles = c.scene != nullptr ? 7 : 6;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), {}),
                  std::ptrdiff_t(expectedFiles));
        if (c.scene != nullptr) {
            const std::string scene = readWholeFile(folder / "out" / c.scene);
            EXPECT_NE(scene.find("Background {"), std::string::npos);
            EXPECT_NE(scene.find(std::string("\tfrontUrl \"") + c.files[0] + "\"\r\n"),
                      std::string::npos);
        }
        EXPECT_FALSE(document->modified());
        // The title is the stem's: the name without the type's pattern part.
        const std::string firstFile = c.files[0];
        EXPECT_EQ(document->title(), firstFile.substr(0, firstFile.size() - 7));
    }
}

TEST_F(WriteToFile, QuakeSetsTurnTheCapsOnDiskAndKeepTheFacesInMemory) {
    for (const IntSize size : {IntSize{8, 8}, IntSize{8, 4}}) {
        auto document = taggedDocument(path("skyft.tga"), 1, size);
        std::vector<std::unique_ptr<RawImage>> before;
        for (CubeFace f : allCubeFaces) {
            before.push_back(copyOf(document->face(f)));
        }
        writeToFile(*document, prompts);
        const auto read = [&](const char* name) {
            return readPictureFile(readTgaFile, path(name));
        };
        EXPECT_TRUE(samePixels(*read("skyft.tga"), *before[1])); // the back face
        EXPECT_TRUE(samePixels(*read("skybk.tga"), *before[0]));
        EXPECT_TRUE(samePixels(*read("skylf.tga"), *before[2]));
        // Up turned clockwise, down counter-clockwise; a cap that is not square is first
        // stretched to a square of its larger side.
        RawImage up({8, 8}), down({8, 8});
        up.copyRect(*before[4], {0, 0}, size, {0, 0}, up.size());
        down.copyRect(*before[5], {0, 0}, size, {0, 0}, down.size());
        EXPECT_TRUE(samePixels(*read("skyup.tga"), *turned(up, false))) << size.height;
        EXPECT_TRUE(samePixels(*read("skydn.tga"), *turned(down, true))) << size.height;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_TRUE(samePixels(document->face(CubeFace(i)), *before[i])) << i;
        }
    }
}

TEST_F(WriteToFile, SphereIsFourFacesWideAndTwoHighWithAVistaScene) {
    auto document = taggedDocument(path("sky.ivr"), 8, {30, 30});
    writeToFile(*document, prompts);
    const auto sphere = readPictureFile(readBmpFile, path("sky.bmp"));
    EXPECT_EQ(sphere->size(), (IntSize{120, 60}));
    // The middle of the picture looks at the front face's centre, its top row at Up.
    EXPECT_NEAR(sphere->pixel(60, 30)[0], 10, 1);
    EXPECT_NEAR(sphere->pixel(10, 59)[0], 50, 1);
    const std::string scene = readWholeFile(folder / "sky.ivr");
    EXPECT_NE(scene.find("\t\turl \"sky.bmp\"\r\n"), std::string::npos);
    EXPECT_NE(scene.find("\ttype \"SPHERE\"\r\n"), std::string::npos);
}

TEST_F(WriteToFile, StripPutsTheFrontAtTheTopAndKeepsAnExistingScene) {
    writeWholeFile(folder / "sky.ivr", "mine");
    auto document = taggedDocument(path("sky.ivr"), 10, {16, 16});
    writeToFile(*document, prompts);
    const auto strip = readPictureFile(readBmpFile, path("sky.bmp"));
    ASSERT_EQ(strip->size(), (IntSize{16, 96}));
    const int fromTop[] = {0, 3, 1, 2, 4, 5}; // front, right, back, left, up, down
    for (int position = 0; position < 6; ++position) {
        const int band = 5 - position;
        EXPECT_EQ(strip->pixel(3, band * 16 + 2)[0], 10 * (fromTop[position] + 1)) << position;
        EXPECT_EQ(strip->pixel(3, band * 16 + 2)[2], 2) << position;
    }
    EXPECT_EQ(readWholeFile(folder / "sky.ivr"), "mine");
}

TEST_F(WriteToFile, JpegTypesWriteTheirPicturesAsJpeg) {
    auto document = taggedDocument(path("sky.wrl"), 4, {16, 16});
    writeToFile(*document, prompts);
    const auto front = readPictureFile(readJpegFile, path("sky_FR.jpg"));
    EXPECT_EQ(front->size(), (IntSize{16, 16}));
    const std::string scene = readWholeFile(folder / "sky.wrl");
    EXPECT_NE(scene.find("\tbottomUrl \"sky_DN.jpg\"\r\n"), std::string::npos);
}

// Every target as it was: the old bytes where there were files, nothing where there were none.
TEST_F(WriteToFile, AFailureOnTheWayLeavesEveryTargetAsItWasAndTheModifiedFlag) {
    const struct {
        const char* name;
        // Spoils the save; the file named is the one that fails.
        void (*spoil)(const fs::path& folder);
        const char* failing;
        int kind;
        // Files may grow to 4 KiB only.
        bool littleRoom = false;
    } cases[] = {
        {"a folder in the left face's place",
         [](const fs::path& f) { fs::create_directories(f / "sky_LF.bmp" / "in the way"); },
         "sky_LF.bmp", ioException::Opening},
        // The down face, written last, is larger than the room left, as on a full disk.
        {"the last face beyond the room left", [](const fs::path&) {}, "sky_DN.bmp",
         ioException::Writing, true},
        {"a folder in the scene's place",
         [](const fs::path& f) { fs::create_directories(f / "sky.ivr"); }, "sky.ivr",
         ioException::Opening},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* tag : {"FR", "BK", "RT", "UP", "DN"}) {
            writeWholeFile(folder / ("sky_" + std::string(tag) + ".bmp"), "older face");
        }
        c.spoil(folder);
        auto document = taggedDocument(path("sky.ivr"), 6);
        SixImage::Faces faces = taggedFaces({8, 8});
        faces[faceIndex(CubeFace::Down)] = TiledFace({64, 64}, PixelFormat::bgr8, {});
        document->replaceFaces(std::move(faces));
        document->setTitle("earlier");
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit room{c.littleRoom ? 4096 : previous.rlim_cur, previous.rlim_max};
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &room);
        int kind = -1;
        std::string failing;
        try {
            writeToFile(*document, prompts);
        } catch (const ioException& error) {
            kind = error.kind();
            failing = error.fileName();
        }
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(failing, path(c.failing)) << c.name;
        EXPECT_TRUE(document->modified()) << c.name;
        EXPECT_EQ(document->title(), "earlier") << c.name;
        // Nothing replaced, nothing half written, no temporary file beside the targets.
        EXPECT_EQ(filesInFolder(),
                  (std::vector<std::string>{"sky_BK.bmp", "sky_DN.bmp", "sky_FR.bmp", "sky_RT.bmp",
                                            "sky_UP.bmp"}))
            << c.name;
        for (const std::string& name : filesInFolder()) {
            EXPECT_EQ(readWholeFile(folder / name), "older face") << c.name << " " << name;
        }
    }
}

// A save killed at any point before the set is complete leaves nothing: the files being
// written have no names until they replace their targets.
TEST_F(WriteToFile, NoFileAppearsBeforeTheWholeSetIsWritten) {
    struct WatchingPrompts : ScriptedPrompts {
        WriteToFile* test = nullptr;
        std::vector<std::vector<std::string>> seen;
        void progress(int, int) override { seen.push_back(test->filesInFolder()); }
    } watching;
    watching.test = this;
    writeWholeFile(folder / "sky_FR.png", "older front");
    auto document = taggedDocument(path("sky.wrl"), 3);
    writeToFile(*document, watching);
    ASSERT_EQ(watching.seen.size(), 7u);
    for (const auto& names : watching.seen) {
        EXPECT_EQ(names, std::vector<std::string>{"sky_FR.png"});
    }
    EXPECT_EQ(filesInFolder().size(), 7u);
    EXPECT_TRUE(samePixels(*readPictureFile(readPngFile, path("sky_FR.png")),
                           document->face(CubeFace::Front)));
}

TEST_F(WriteToFile, LinkedFacesAreWrittenThroughToTheirFilesAndStayLinks) {
    // A set whose faces are links into a library folder, one of them to a file not there yet.
    const fs::path library = folder / "library";
    fs::create_directories(library);
    const std::array<const char*, 6> tags{"_FR", "_BK", "_LF", "_RT", "_UP", "_DN"};
    for (const char* tag : tags) {
        const std::string name = std::string("sky") + tag + ".png";
        if (std::string(tag) != "_UP") {
            writeWholeFile(library / name, "old face");
        }
        fs::create_symlink(fs::path("library") / name, folder / name);
    }
    auto document = taggedDocument(path("sky.wrl"), 3);
    writeToFile(*document, prompts);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::string name = std::string("sky") + tags[i] + ".png";
        EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
        EXPECT_TRUE(samePixels(*readPictureFile(readPngFile, (library / name).string()),
                               document->face(CubeFace(i))))
            << name;
    }
    // The scene beside the links, the faces in the library, and nothing else anywhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 6 + 2);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "sky.wrl")));
    EXPECT_EQ(std::distance(fs::directory_iterator(library), {}), 6);
}

TEST_F(WriteToFile, FaceNamesOfTheLongestLegalLengthAreWritten) {
    // sss…_FR.png is 255 characters, the most a name may have, named from inside its folder.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    const std::string stem(255 - std::string("_FR.png").size(), 's');
    auto document = taggedDocument(stem + ".wrl", 3);
    std::string failure;
    try {
        writeToFile(*document, prompts);
    } catch (const ioException& error) {
        failure = error.what();
    }
    fs::current_path(previous);
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(samePixels(*readPictureFile(readPngFile, path(stem + "_DN.png")),
                           document->face(CubeFace::Down)));
    EXPECT_EQ(filesInFolder().size(), 7u);
}

TEST_F(WriteToFile, ADocumentWithoutFacesOrTypeIsNotWritten) {
    PaintedSixImage empty;
    empty.setFileName(path("sky.wrl"));
    empty.setSaveType(3);
    EXPECT_THROW(writeToFile(empty, prompts), ioException);
    auto untyped = taggedDocument(path("sky.wrl"), -1);
    EXPECT_THROW(writeToFile(*untyped, prompts), ioException);
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(WriteToFile, PendingPaintReachesTheFacesBeforeTheyAreWritten) {
    PaintedSixImage document({32, 32}, {32, 32});
    document.setFileName(path("sky_FR.tga"));
    document.setSaveType(0);
    document.setFieldOfView({halfPi, halfPi});
    document.renderSentView({32, 32});
    // The paint program returns the front view painted red all over.
    std::vector<std::uint8_t> red(32 * 32 * 3, 0);
    for (std::size_t i = 0; i < red.size(); i += 3) {
        red[i] = 255;
    }
    document.recordPaintedTile({0, 0}, {32, 32}, {32, 32}, 3, red.data());
    ASSERT_TRUE(document.paintPending());
    writeToFile(document, prompts);
    EXPECT_FALSE(document.paintPending());
    // 3DStudio keeps the front face in the file tagged "_BK".
    const auto front = readPictureFile(readTgaFile, path("sky_BK.tga"));
    const std::uint8_t* centre = front->pixel(16, 16);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[1], 0);
    const auto back = readPictureFile(readTgaFile, path("sky_FR.tga"));
    EXPECT_EQ(back->pixel(16, 16)[1], 255); // the back face stays white
}

TEST_F(WriteToFile, EveryLosslessTypeReadsBackWhatItWrote) {
    const struct {
        int type;
        const char* name;
    } cases[] = {{0, "a_FR.tga"}, {1, "bft.tga"}, {3, "c.wrl"}, {6, "d.ivr"}, {10, "e.ivr"}};
    for (const auto& c : cases) {
        auto document = taggedDocument(path(c.name), c.type, {12, 12});
        writeToFile(*document, prompts);
        const FileTypeTable& table = standardFileTypes();
        const std::string stem = table.saveStem(path(c.name), c.type);
        const std::string picked = c.type == 10 ? stem + ".bmp"
                                   : table.saveType(c.type).imageExtension.empty()
                                       ? path(c.name)
                                       : stem + "_FR" + table.saveType(c.type).imageExtension;
        PaintedSixImage read;
        readFromFile(read, prompts, table.openIndexForSave(c.type), picked);
        for (CubeFace f : allCubeFaces) {
            EXPECT_TRUE(samePixels(read.face(f), document->face(f))) << c.name;
        }
    }
}
