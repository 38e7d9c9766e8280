#include "face_store/face_history.h"
#include "face_store/tile_memory.h"
#include "face_store_test_support.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A tile of those faces: a band of 256 rows of 512 pixels.
constexpr std::uint64_t tileBytes = 512u * 256u * 3u;

// Two faces of 512 x 512 (two tiles each), filled with patterns 1 and 2.
FaceHistory::FaceSet twoFaces(TileMemory& memory) {
    FaceHistory::FaceSet faces;
    for (int seed : {1, 2}) {
        faces.emplace_back(IntSize{512, 512}, PixelFormat::bgr8, std::span<const std::uint8_t>(),
                           memory);
        fillWithPattern(faces.back(), seed);
    }
    return faces;
}

// A stroke of one pixel in the bottom tile of face 0, as a paint-back would make it.
void paintDot(FaceHistory& history, FaceHistory::FaceSet& faces, std::uint8_t value) {
    FaceHistory::FaceSet before = faces;
    const std::array<std::uint8_t, 3> dot{value, value, value};
    faces[0].writeRow(10, 10, 1, dot.data());
    history.record("Paint", std::move(before), faces);
}

std::uint8_t dotValue(const FaceHistory::FaceSet& faces) {
    std::array<std::uint8_t, 3> pixel{};
    faces[0].readRow(10, 10, 1, pixel.data());
    return pixel[0];
}

} // namespace

TEST(FaceHistory, AStepHoldsOnlyTheTilesItsChangeTouched) {
    TileMemory memory({});
    FaceHistory history;
    FaceHistory::FaceSet faces = twoFaces(memory);
    const std::uint64_t facesAlone = memory.figures().residentBytes;
    paintDot(history, faces, 7);
    EXPECT_EQ(history.memory(faces), tileBytes);
    EXPECT_EQ(memory.figures().residentBytes, facesAlone + tileBytes);
    // A change of the whole of face 1 costs its two tiles.
    FaceHistory::FaceSet before = faces;
    fillWithPattern(faces[1], 3);
    history.record("Resize", std::move(before), faces);
    EXPECT_EQ(history.memory(faces), 3 * tileBytes);
    EXPECT_EQ(history.undoName(), "Resize");
}

TEST(FaceHistory, UndoAndRedoGiveBackEachStateAndTheSavedMarkFollows) {
    TileMemory memory({});
    FaceHistory history;
    FaceHistory::FaceSet faces = twoFaces(memory);
    const std::uint8_t original = dotValue(faces);
    history.markSaved();
    paintDot(history, faces, 7);
    paintDot(history, faces, 8);
    EXPECT_FALSE(history.atSaved());

    faces = *history.undo(std::move(faces));
    EXPECT_EQ(dotValue(faces), 7);
    EXPECT_EQ(history.redoName(), "Paint");
    faces = *history.undo(std::move(faces));
    EXPECT_EQ(dotValue(faces), original);
    EXPECT_TRUE(holdsPattern(faces[0], 1));
    EXPECT_TRUE(history.atSaved());
    EXPECT_FALSE(history.undo(faces));

    faces = *history.redo(std::move(faces));
    faces = *history.redo(std::move(faces));
    EXPECT_EQ(dotValue(faces), 8);
    EXPECT_FALSE(history.redo(faces));
    EXPECT_FALSE(history.atSaved());

    // A new change after an undo drops the redo side, and with it a saved state there.
    faces = *history.undo(std::move(faces));
    history.markSaved();
    faces = *history.undo(std::move(faces));
    paintDot(history, faces, 9);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.atSaved());
    faces = *history.undo(std::move(faces));
    EXPECT_FALSE(history.atSaved());
}

TEST(FaceHistory, TheOldestStepsGoFirstWhenTheHistoryPassesItsLimit) {
    TileMemory memory({});
    FaceHistory history(3 * tileBytes);
    FaceHistory::FaceSet faces = twoFaces(memory);
    for (std::uint8_t value = 1; value <= 5; ++value) {
        paintDot(history, faces, value);
    }
    EXPECT_EQ(history.memory(faces), 3 * tileBytes);
    int steps = 0;
    while (history.canUndo()) {
        faces = *history.undo(std::move(faces));
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(dotValue(faces), 2);
    // The saved state was among the dropped ones.
    EXPECT_FALSE(history.atSaved());
    // Lowering the limit drops the undo side's oldest steps; what can be redone stays.
    faces = *history.redo(std::move(faces));
    history.setMemoryLimit(tileBytes, faces);
    EXPECT_LE(history.memory(faces), 2 * tileBytes);
}
