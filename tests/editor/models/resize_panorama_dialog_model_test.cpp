#include "editor/models/resize_panorama_dialog_model.h"
#include "fake_dialog_controls.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Model = ResizePanoramaDialogModel;

constexpr std::uint64_t gigabyte = 1ull << 30;

Model::MemoryQuery memoryOf(std::uint64_t physical, std::uint64_t pageFile) {
    return [=] { return std::optional<AvailableMemory>(AvailableMemory{physical, pageFile}); };
}

struct ResizeDialog {
    explicit ResizeDialog(IntSize current, Model::MemoryQuery memory = memoryOf(gigabyte, 0))
        : model(controls, current, std::move(memory)) {
        model.initialise();
    }
    void type(int id, const std::string& text) {
        controls.texts[id] = text;
        model.editingFinished(id);
    }
    std::string operator[](int id) const { return controls.text(id); }

    FakeDialogControls controls;
    Model model;
};

} // namespace

TEST(ResizePanoramaDialog, InitialLabelsShowBothSizes) {
    ResizeDialog dialog({1024, 1024});
    EXPECT_EQ(dialog[Model::currentSizeLabel], "1024 x 1024 x 6  =");
    EXPECT_EQ(dialog[Model::currentMemoryLabel], "18.0 MB");
    EXPECT_EQ(dialog[Model::currentSphereLabel], "4096 x 2048  =");
    EXPECT_EQ(dialog[Model::currentSphereMemoryLabel], "24.0 MB");
    EXPECT_EQ(dialog[Model::newMemoryLabel], "18.0 MB");
    EXPECT_EQ(dialog[Model::newSphereLabel], "4096 x 2048  =");
    EXPECT_EQ(dialog[Model::newSphereMemoryLabel], "24.0 MB");
    EXPECT_EQ(dialog[Model::newWidthEdit], "1024");
    EXPECT_EQ(dialog[Model::newHeightEdit], "1024");
    EXPECT_TRUE(dialog.controls.isChecked(Model::constrainCheck));
    EXPECT_EQ(dialog.model.newSize(), (IntSize{1024, 1024}));
}

TEST(ResizePanoramaDialog, EditsFollowProportionsInIntegerArithmetic) {
    const struct {
        const char* name;
        bool constrained;
        int edit;
        const char* entry;
        IntSize expected;
    } cases[] = {
        {"width 333 of 1000 x 500 gives height 166", true, Model::newWidthEdit, "333", {333, 166}},
        {"height 333 of 1000 x 500 gives width 666", true, Model::newHeightEdit, "333", {666, 333}},
        {"unconstrained width keeps the height", false, Model::newWidthEdit, "333", {333, 500}},
        {"unconstrained height keeps the width", false, Model::newHeightEdit, "7", {1000, 7}},
        {"a huge width does not wrap the height",
         true,
         Model::newWidthEdit,
         "2000000000",
         {2000000000, 1000000000}},
    };
    for (const auto& c : cases) {
        ResizeDialog dialog({1000, 500});
        dialog.controls.setChecked(Model::constrainCheck, c.constrained);
        dialog.type(c.edit, c.entry);
        EXPECT_EQ(dialog.model.newSize(), c.expected) << c.name;
        EXPECT_EQ(dialog[Model::newWidthEdit], std::to_string(c.expected.width)) << c.name;
        EXPECT_EQ(dialog[Model::newHeightEdit], std::to_string(c.expected.height)) << c.name;
    }
}

TEST(ResizePanoramaDialog, AnEditRewritesTheNewLabelsWithTheirOtherSpacing) {
    ResizeDialog dialog({1000, 500});
    dialog.type(Model::newWidthEdit, "512");
    EXPECT_EQ(dialog[Model::newMemoryLabel], "2.2 MB"); // 512 × 256 × 18 bytes
    EXPECT_EQ(dialog[Model::newSphereLabel], "2048 x 1024 = ");
    EXPECT_EQ(dialog[Model::newSphereMemoryLabel], "6.0 MB");
    EXPECT_EQ(dialog[Model::currentSphereLabel], "4000 x 2000  =");
    EXPECT_FALSE(dialog.model.busy());
    // Any int may be typed; the spherical size of a huge width does not wrap.
    dialog.type(Model::newWidthEdit, "2000000000");
    EXPECT_EQ(dialog[Model::newSphereLabel], "8000000000 x 4000000000 = ");
}

TEST(ResizePanoramaDialog, WritesIntoTheOtherEditDoNotStartAnotherUpdate) {
    ResizeDialog dialog({1000, 500});
    // A window reports the programmatic change of the height edit as a focus change; the
    // busy flag must keep it from recomputing the width from the truncated height.
    dialog.controls.afterSetText = [&](int id) {
        if (id == Model::newHeightEdit) {
            dialog.model.editingFinished(Model::newHeightEdit);
        }
    };
    dialog.type(Model::newWidthEdit, "333");
    EXPECT_EQ(dialog.model.newSize(), (IntSize{333, 166}));
    EXPECT_EQ(dialog[Model::newWidthEdit], "333");
}

TEST(ResizePanoramaDialog, OkAcceptsASizeThatFits) {
    ResizeDialog dialog({512, 512}, memoryOf(100 * 1048576, 0));
    CapturedMessages messages;
    dialog.controls.texts[Model::newWidthEdit] = "2048";
    dialog.controls.texts[Model::newHeightEdit] = "2048"; // 72 MB
    EXPECT_EQ(dialog.model.buttonClicked(Model::okButton), DialogOutcome::Accepted);
    EXPECT_EQ(dialog.model.newSize(), (IntSize{2048, 2048}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ResizePanoramaDialog, OkResetsASizeThatDoesNotFitToTheLargestSquare) {
    const struct {
        const char* name;
        std::uint64_t physical;
        std::uint64_t pageFile;
        const char* width;
        const char* height;
    } cases[] = {
        {"too large for physical memory", 100 * 1048576, 0, "4096", "4096"},
        {"half the page file counts", 64 * 1048576, 80 * 1048576, "2500", "2500"},
        {"a product that wraps in 32 bits", 1 * gigabyte, 0, "100000", "100000"},
        {"zero width", 1 * gigabyte, 0, "0", "512"},
        {"negative height", 1 * gigabyte, 0, "512", "-512"},
    };
    for (const auto& c : cases) {
        ResizeDialog dialog({512, 512}, memoryOf(c.physical, c.pageFile));
        CapturedMessages messages;
        dialog.controls.texts[Model::newWidthEdit] = c.width;
        dialog.controls.texts[Model::newHeightEdit] = c.height;
        EXPECT_EQ(dialog.model.buttonClicked(Model::okButton), DialogOutcome::Open) << c.name;
        const auto side =
            int(std::floor(std::sqrt(double(c.pageFile / 2 + c.physical - 2097152) / 18.0)));
        EXPECT_EQ(dialog.model.newSize(), (IntSize{side, side})) << c.name;
        EXPECT_EQ(dialog[Model::newWidthEdit], std::to_string(side)) << c.name;
        EXPECT_EQ(dialog[Model::newHeightEdit], std::to_string(side)) << c.name;
        EXPECT_EQ(dialog[Model::newSphereLabel],
                  std::to_string(4 * side) + " x " + std::to_string(2 * side) + "  =")
            << c.name;
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].text, "Insufficient memory; size reset");
        EXPECT_EQ(messages.shown[0].caption, moduleCaption());
        // The reset size fits and is taken on the next OK.
        EXPECT_EQ(dialog.model.buttonClicked(Model::okButton), DialogOutcome::Accepted) << c.name;
    }
}

TEST(ResizePanoramaDialog, UnknownMemoryAcceptsAnyPositiveSize) {
    ResizeDialog dialog({512, 512}, [] { return std::optional<AvailableMemory>(); });
    dialog.controls.texts[Model::newWidthEdit] = "8192";
    dialog.controls.texts[Model::newHeightEdit] = "8192";
    EXPECT_EQ(dialog.model.buttonClicked(Model::okButton), DialogOutcome::Accepted);
}

TEST(ResizePanoramaDialog, CancelEndsWithoutChange) {
    ResizeDialog dialog({512, 512});
    EXPECT_EQ(dialog.model.buttonClicked(Model::cancelButton), DialogOutcome::Cancelled);
    EXPECT_EQ(dialog.model.newSize(), (IntSize{512, 512}));
}
