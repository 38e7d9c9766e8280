#include "base/angles.h"
#include "codecs/bmp_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/reader_memory.h"
#include "codecs/tga_codec.h"
#include "document_fixture.h"
#include "documents/face_tags.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "geometry/painted_six_image.h"
#include "platform/replacement_journal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <numbers>

namespace {

class ReadFromFile : public DocumentTest {
protected:
    // Writes six tagged pictures as the files of a set; the file of tag i is tagged 10(i+1).
    void writeSet(const std::string& stem, const std::array<const char*, 6>& tags,
                  const std::string& extension, ImageWriteFn writer, IntSize size = {8, 8}) {
        for (std::size_t i = 0; i < 6; ++i) {
            const auto picture = taggedPicture(size, std::uint8_t(10 * (i + 1)));
            writer(stem + tags[i] + extension, picture->size(), picture->stride, 3,
                   picture->pixels);
        }
    }

    const TiledFace& face(const SixImage& document, CubeFace which) const {
        return document.face(which);
    }
};

} // namespace

TEST_F(ReadFromFile, SixFaceSetsSwapAndTurnAsTheirConvention) {
    // The file each face comes from, and how it is turned on the way in.
    const struct {
        int openIndex;
        const char* picked;
        std::array<const char*, 6> tags;
        const char* extension;
        ImageWriteFn writer;
        ImageReadFn reader;
        std::array<int, 6> fileOfFace;
    } cases[] = {
        {0, "sky_UP.tga", faceTags, ".tga", writeTgaFile, readTgaFile, {1, 0, 2, 3, 4, 5}},
        {1, "skyft.tga", quakeFaceTags, ".tga", writeTgaFile, readTgaFile, {1, 0, 2, 3, 4, 5}},
        {2, "skyft.pcx", quakeFaceTags, ".pcx", writePcxFile, readPcxFile, {1, 0, 2, 3, 4, 5}},
        {3, "sky_LF.png", faceTags, ".png", writePngFile, readPngFile, {0, 1, 2, 3, 4, 5}},
        {6, "sky_FR.bmp", faceTags, ".bmp", writeBmpFile, readBmpFile, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        const std::string stem = path(std::string("set") + std::to_string(c.openIndex) + "/sky");
        std::filesystem::create_directories(folder / ("set" + std::to_string(c.openIndex)));
        writeSet(stem, c.tags, c.extension, c.writer);
        PaintedSixImage document;
        readFromFile(document, prompts, -1, stem.substr(0, stem.size() - 3) + c.picked);
        EXPECT_EQ(standardFileTypes().findOpenType(stem.substr(0, stem.size() - 3) + c.picked),
                  c.openIndex);
        const bool quake = c.tags == quakeFaceTags;
        for (std::size_t i = 0; i < 6; ++i) {
            const auto file = readPictureFile(
                c.reader, stem + c.tags[std::size_t(c.fileOfFace[i])] + c.extension);
            const TiledFace& got = face(document, CubeFace(i));
            // The QuakeII caps are stored turned and come back upright: up was turned
            // clockwise, down counter-clockwise.
            if (quake && i == 4) {
                EXPECT_TRUE(samePixels(got, *turned(*file, true))) << "face " << i;
            } else if (quake && i == 5) {
                EXPECT_TRUE(samePixels(got, *turned(*file, false))) << "face " << i;
            } else {
                EXPECT_TRUE(samePixels(got, *file)) << "face " << i;
            }
        }
        EXPECT_FALSE(document.modified());
        EXPECT_EQ(prompts.busyDepth, 0);
    }
}

TEST_F(ReadFromFile, MissingFacesComeOutWhiteAtTheSizeOfTheLastFaceRead) {
    const std::string stem = path("sky");
    writeSet(stem, faceTags, ".bmp", writeBmpFile, {6, 6});
    std::filesystem::remove(stem + "_UP.bmp");
    const auto bigger = taggedPicture({10, 10}, 99);
    writeBmpFile(stem + "_DN.bmp", bigger->size(), bigger->stride, 3, bigger->pixels);
    writeWholeFile(stem + "_LF.bmp", "not a picture");
    PaintedSixImage document;
    readFromFile(document, prompts, 6, stem + "_FR.bmp");
    const auto up = pictureOfFace(face(document, CubeFace::Up));
    const auto left = pictureOfFace(face(document, CubeFace::Left));
    EXPECT_EQ(up->size(), (IntSize{10, 10}));
    EXPECT_EQ(left->size(), (IntSize{10, 10}));
    for (const RawImage* blank : {up.get(), left.get()}) {
        for (int y = 0; y < blank->height; ++y) {
            for (int x = 0; x < 3 * blank->width; ++x) {
                ASSERT_EQ(blank->row(y)[x], 255);
            }
        }
    }
    EXPECT_TRUE(samePixels(face(document, CubeFace::Front), *taggedPicture({6, 6}, 10)));
    EXPECT_TRUE(samePixels(face(document, CubeFace::Down), *bigger));
}

TEST_F(ReadFromFile, ASaveKilledHalfWayIsSettledBeforeTheSetIsRead) {
    const std::string stem = path("sky");
    writeSet(stem, faceTags, ".png", writePngFile);
    // A writer killed after its journal was complete and its front face was in place, and one
    // killed while its save was only prepared.
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    const std::string saved = std::to_string(gone) + "-1";
    const std::string prepared = std::to_string(gone) + "-2";
    const auto newer = taggedPicture({8, 8}, 200);
    const auto neverSaved = taggedPicture({8, 8}, 250);
    writePngFile(stem + "_FR.png", newer->size(), newer->stride, 3, newer->pixels);
    writePngFile(path(partFileName(saved, 1)), newer->size(), newer->stride, 3, newer->pixels);
    writeWholeFile(path(journalFileName(saved)),
                   encodeJournal({{".", partFileName(saved, 0), "sky_FR.png"},
                                  {".", partFileName(saved, 1), "sky_BK.png"}}));
    writePngFile(path(partFileName(prepared, 0)), neverSaved->size(), neverSaved->stride, 3,
                 neverSaved->pixels);
    writeWholeFile(path(preparedFileName(prepared)),
                   encodeJournal({{".", partFileName(prepared, 0), "sky_LF.png"}}));

    PaintedSixImage document;
    readFromFile(document, prompts, -1, stem + "_FR.png");
    EXPECT_TRUE(samePixels(face(document, CubeFace::Front), *newer));
    EXPECT_TRUE(samePixels(face(document, CubeFace::Back), *newer));
    EXPECT_TRUE(samePixels(face(document, CubeFace::Left), *taggedPicture({8, 8}, 30)));
    // The six faces and nothing of either writer.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 6);
}

// Faces made from a picture must fit the memory as the picture itself does: a sphere 4096
// wide and 2 high asks for six faces of 1024 x 1024, a QuakeII cap of 2048 x 1 for a square
// of 2048 x 2048, from files of a few kilobytes.
TEST_F(ReadFromFile, FacesTheMemoryCannotHoldAreRefusedBeforeTheyAreMade) {
    const auto thin = taggedPicture({4096, 2}, 1);
    writeBmpFile(path("sphere.bmp"), thin->size(), thin->stride, 3, thin->pixels);
    writeSet(path("sky"), quakeFaceTags, ".tga", writeTgaFile);
    const auto cap = taggedPicture({2048, 1}, 2);
    writeTgaFile(path("skyup.tga"), cap->size(), cap->stride, 3, cap->pixels);
    const struct {
        const char* name;
        int openIndex;
    } cases[] = {{"sphere.bmp", 8}, {"skyft.tga", 1}};
    for (const auto& c : cases) {
        for (const std::uint64_t memory : {std::uint64_t(8) << 20, std::uint64_t(64) << 20}) {
            const ReaderMemoryLimit limit(memory);
            PaintedSixImage document;
            const bool fits = memory > (32u << 20);
            int kind = -1;
            try {
                readFromFile(document, prompts, c.openIndex, path(c.name));
            } catch (const ioException& error) {
                kind = error.kind();
            }
            EXPECT_EQ(kind, fits ? -1 : int(ioException::Reading)) << c.name << " in " << memory;
            EXPECT_EQ(document.hasFaces(), fits) << c.name << " in " << memory;
        }
    }
}

TEST_F(ReadFromFile, NoReadableFaceIsAReadingErrorNamingTheSet) {
    const struct {
        const char* picked;
        int openIndex;
        const char* named;
    } cases[] = {{"sky_FR.bmp", 6, "sky_*.bmp"}, {"skyft.tga", 1, "sky_*.tga"}};
    for (const auto& c : cases) {
        PaintedSixImage document;
        try {
            readFromFile(document, prompts, c.openIndex, path(c.picked));
            ADD_FAILURE() << "no exception for " << c.picked;
        } catch (const ioException& error) {
            EXPECT_EQ(error.kind(), ioException::Reading);
            EXPECT_EQ(error.fileName(), path(c.named));
        }
        EXPECT_FALSE(document.hasFaces());
        EXPECT_EQ(prompts.busyDepth, 0); // the cursor is restored on the way out
    }
}

TEST_F(ReadFromFile, AFaceWithoutPixelsIsRefusedWithItsSize) {
    for (const IntSize empty : {IntSize{5, 0}, IntSize{0, 5}}) {
        const struct {
            const char* extension;
            ImageWriteFn writer;
            int openIndex;
        } types[] = {{".bmp", writeBmpFile, 6}, {".tga", writeTgaFile, 0}};
        for (const auto& [extension, writer, openIndex] : types) {
            const std::string stem = path("sky");
            writeSet(stem, faceTags, extension, writer);
            const std::vector<std::uint8_t> none(16, 0);
            writer(stem + "_LF" + extension, empty, BGRImage::strideFor(empty.width), 3,
                   none.data());
            const std::string size =
                std::to_string(empty.width) + " x " + std::to_string(empty.height);
            PaintedSixImage document;
            try {
                readFromFile(document, prompts, openIndex, stem + "_FR" + extension);
                ADD_FAILURE() << "no exception for " << size << extension;
            } catch (const ioException& error) {
                EXPECT_EQ(error.kind(), ioException::Reading);
                EXPECT_TRUE(std::string(error.what())
                                .ends_with("the face is " + size + ", a picture without pixels"))
                    << error.what();
            }
        }
    }
}

TEST_F(ReadFromFile, ANameOfNoTypeIsAnOpeningError) {
    PaintedSixImage document;
    try {
        readFromFile(document, prompts, -1, path("notes.txt"));
        FAIL() << "no exception";
    } catch (const ioException& error) {
        EXPECT_EQ(error.kind(), ioException::Opening);
        EXPECT_EQ(error.fileName(), path("notes.txt"));
    }
}

TEST_F(ReadFromFile, FaceFilesAreFoundIgnoringLetterCase) {
    writeSet(path("SKY"), {"_FR", "_bk", "_Lf", "_RT", "_UP", "_DN"}, ".TGA", writeTgaFile);
    PaintedSixImage document;
    readFromFile(document, prompts, -1, path("sky_fr.tga"));
    // 3DStudio: the file tagged "_bk" holds the front face.
    EXPECT_TRUE(samePixels(face(document, CubeFace::Front), *taggedPicture({8, 8}, 20)));
    EXPECT_TRUE(samePixels(face(document, CubeFace::Left), *taggedPicture({8, 8}, 30)));
}

TEST_F(ReadFromFile, SphereGivesQuarterWidthFacesOverItsLatitudes) {
    const struct {
        IntSize size;
        bool capCentresReached;
    } cases[] = {{{64, 32}, true}, {{64, 16}, false}};
    for (const auto& c : cases) {
        RawImage sphere(c.size);
        for (int y = 0; y < sphere.height; ++y) {
            for (int x = 0; x < sphere.width; ++x) {
                std::uint8_t* p = sphere.pixel(x, y);
                p[0] = 40, p[1] = 90, p[2] = 160;
            }
        }
        writeBmpFile(path("sphere.bmp"), sphere.size(), sphere.stride, 3, sphere.pixels);
        PaintedSixImage document;
        readFromFile(document, prompts, -1, path("sphere.bmp"));
        for (CubeFace f : allCubeFaces) {
            EXPECT_EQ(document.faceSize(f), (IntSize{16, 16}));
        }
        // The side faces lie within ±45°, the middle of the caps beyond it.
        const FaceImages faces = document.faceImages();
        const std::uint8_t* side = faces[faceIndex(CubeFace::Left)].pixel(8, 8);
        EXPECT_EQ(side[2], 160);
        const std::uint8_t* zenith = faces[faceIndex(CubeFace::Up)].pixel(8, 8);
        EXPECT_EQ(zenith[2], c.capCentresReached ? 160 : 255) << c.size.height;
        EXPECT_TRUE(document.modified());
    }
}

TEST_F(ReadFromFile, StripHoldsTheFacesInStripOrderFrontAtTheTop) {
    RawImage strip({8, 48});
    for (int position = 0; position < 6; ++position) {
        const auto band = taggedPicture({8, 8}, std::uint8_t(100 + position));
        strip.copyRect(*band, {0, 0}, band->size(), {0, position * 8}, band->size());
    }
    writeBmpFile(path("strip.bmp"), strip.size(), strip.stride, 3, strip.pixels);
    PaintedSixImage document;
    readFromFile(document, prompts, 10, path("strip.bmp"));
    for (int position = 0; position < 6; ++position) {
        EXPECT_TRUE(samePixels(face(document, CubeFace(stripOrder[std::size_t(position)])),
                               *taggedPicture({8, 8}, std::uint8_t(100 + position))))
            << position;
    }
    EXPECT_EQ(stripOrder[5], int(CubeFace::Front)); // the top band
    EXPECT_FALSE(document.modified());
}

TEST_F(ReadFromFile, CylindersAskTheirFieldOfViewProposingTheirDefault) {
    RawImage cylinder({64, 16});
    paintTagged(cylinder, 77);
    writeBmpFile(path("cylinder.bmp"), cylinder.size(), cylinder.stride, 3, cylinder.pixels);
    const struct {
        int openIndex;
        std::optional<int> answer;
        int proposed;
    } cases[] = {{12, std::nullopt, 90}, {11, std::nullopt, 60}, {11, 120, 60}};
    std::vector<std::unique_ptr<PaintedSixImage>> documents;
    for (const auto& c : cases) {
        prompts.proposedFieldsOfView.clear();
        prompts.fieldOfViewAnswer = c.answer;
        auto document = std::make_unique<PaintedSixImage>();
        readFromFile(*document, prompts, c.openIndex, path("cylinder.bmp"));
        EXPECT_EQ(prompts.proposedFieldsOfView, std::vector<int>{c.proposed});
        EXPECT_EQ(document->faceSize(CubeFace::Front), (IntSize{16, 16}));
        EXPECT_TRUE(document->modified());
        documents.push_back(std::move(document));
    }
    EXPECT_FALSE(prompts.busyDuringDialog); // the wait cursor is off while the dialog shows
    // 60° high covers less of the side faces than 120°: the answer was used.
    const auto narrow = pictureOfFace(documents[1]->face(CubeFace::Front));
    const auto wide = pictureOfFace(documents[2]->face(CubeFace::Front));
    EXPECT_EQ(narrow->pixel(8, 0)[0], 255);
    EXPECT_EQ(wide->pixel(8, 0)[0], 77);
}

TEST_F(ReadFromFile, PicturesTooSmallForAFaceAreReadingErrors) {
    for (const IntSize size : {IntSize{3, 2}, IntSize{8, 5}}) {
        const auto picture = taggedPicture(size, 1);
        writeBmpFile(path("small.bmp"), picture->size(), picture->stride, 3, picture->pixels);
        PaintedSixImage document;
        // A sphere 3 pixels wide has no face of a pixel; a strip 5 high has none either.
        const int type = size.width == 3 ? 8 : 10;
        try {
            readFromFile(document, prompts, type, path("small.bmp"));
            ADD_FAILURE() << "no exception";
        } catch (const ioException& error) {
            EXPECT_EQ(error.kind(), ioException::Reading);
        }
        EXPECT_FALSE(document.hasFaces());
    }
}

TEST(ProposedDegrees, FieldOfViewRoundedToNearestHalvesUp) {
    EXPECT_EQ(proposedDegrees(60 * double(degreesToRadians)), 60);
    EXPECT_EQ(proposedDegrees(2 * double(pi) * 512 / 2048), 90); // QuickTimeVR 2048 × 512
    EXPECT_EQ(proposedDegrees(89.5 * double(degreesToRadians)), 90);
    EXPECT_EQ(proposedDegrees(89.4 * double(degreesToRadians)), 89);
}
