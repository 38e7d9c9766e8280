// Reading and writing a plain set of six faces: the faces go between their files and their
// tiles row by row, so no picture of a whole face is ever held beside them.
#include "counting_allocator.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "geometry/painted_six_image.h"
#include "tests/documents/document_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr IntSize faceSize{1024, 1024};
constexpr std::int64_t faceBytes = std::int64_t(faceSize.width) * faceSize.height * 3;

// The save types of plain six-face sets, and the face file of each that opens the set.
const struct {
    const char* id;
    const char* fileName;
    const char* opened;
    bool lossless;
} sets[] = {
    {"3ds-tga", "sky_FR.tga", "sky_FR.tga", true},
    {"vrml-png", "sky.wrl", "sky_FR.png", true},
    {"vrml-jpg", "sky.wrl", "sky_FR.jpg", false},
    {"lp-background-bmp", "sky.ivr", "sky_FR.bmp", true},
};

class FaceSetMemory : public DocumentTest {
protected:
    void SetUp() override {
        if (!allocationsCounted()) {
            GTEST_SKIP() << "the sanitizers' allocator is not counted";
        }
    }

    // Saves six tagged faces as the set of that type.
    std::unique_ptr<PaintedSixImage> savedSet(const char* id, const std::string& fileName) {
        auto document = std::make_unique<PaintedSixImage>();
        document->replaceFaces(taggedFaces(faceSize));
        document->setFileName(fileName);
        document->setSaveType(standardFileTypes().findSaveId(id));
        document->setModified(true);
        return document;
    }
};

} // namespace

TEST_F(FaceSetMemory, WritingAFaceSetMakesNoPictureOfAFace) {
    for (const auto& set : sets) {
        SCOPED_TRACE(set.id);
        std::filesystem::create_directories(folder / set.id);
        const auto document = savedSet(set.id, path(std::string(set.id) + "/" + set.fileName));
        const AllocationWatch watch;
        ASSERT_TRUE(writeToFile(*document, prompts));
        EXPECT_LT(watch.largest(), std::size_t(faceBytes) / 2);
        EXPECT_LT(watch.peakGrowth(), faceBytes / 2);
    }
}

TEST_F(FaceSetMemory, ReadingAFaceSetHoldsOnlyItsFaces) {
    for (const auto& set : sets) {
        SCOPED_TRACE(set.id);
        const std::string folderName = std::string(set.id) + "/";
        std::filesystem::create_directories(folder / set.id);
        const auto saved = savedSet(set.id, path(folderName + set.fileName));
        ASSERT_TRUE(writeToFile(*saved, prompts));
        PaintedSixImage document;
        const AllocationWatch watch;
        readFromFile(document, prompts, -1, path(folderName + set.opened));
        ASSERT_EQ(document.faceSize(CubeFace::Front), faceSize);
        // What the read holds at its peak is the six faces and a tile or so more: a picture
        // of a face beside its face would be a seventh face.
        EXPECT_LT(watch.peakGrowth(), 6 * faceBytes + faceBytes / 2);
        // Faces of several tiles come back whole through the tiles' rows.
        for (const CubeFace face : allCubeFaces) {
            if (set.lossless) {
                EXPECT_TRUE(samePixels(document.face(face), saved->face(face))) << faceIndex(face);
            }
        }
    }
}
