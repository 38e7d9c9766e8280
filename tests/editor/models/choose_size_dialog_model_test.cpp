#include "editor/models/choose_size_dialog_model.h"
#include "fake_dialog_controls.h"

#include <gtest/gtest.h>

using Model = ChooseSizeDialogModel;

TEST(ChooseSizeDialog, LabelsForACanvasAsLargeAsTheFaces) {
    FakeDialogControls controls;
    IntSize remembered = {512, 512};
    Model model(controls, {1000, 1000}, {1000, 1000}, remembered);
    EXPECT_EQ(remembered, (IntSize{1000, 1000}));
    model.initialise();
    EXPECT_EQ(controls.text(Model::widthEdit), "1000");
    EXPECT_EQ(controls.text(Model::heightEdit), "1000");
    EXPECT_EQ(controls.text(Model::fieldOfViewLabel), "90\u00b0 by 90\u00b0 field of view");
    EXPECT_EQ(controls.text(Model::canvasMemoryLabel), "=  2.9 MB canvas");
    EXPECT_EQ(controls.text(Model::totalMemoryLabel), "Approx. 26.7 MB total memory");
}

TEST(ChooseSizeDialog, EntriesOutsideTheRangeKeepThePreviousSide) {
    const struct {
        const char* width;
        const char* height;
        IntSize chosen;
    } cases[] = {
        {"9", "19999", {9, 19999}},  {"8", "600", {800, 600}},     {"800", "20000", {800, 600}},
        {"abc", "-600", {800, 600}}, {"1024", "768", {1024, 768}},
    };
    for (const auto& c : cases) {
        FakeDialogControls controls;
        IntSize remembered;
        Model model(controls, {512, 512}, {800, 600}, remembered);
        model.initialise();
        controls.texts[Model::widthEdit] = c.width;
        controls.texts[Model::heightEdit] = c.height;
        model.editingFinished(Model::heightEdit);
        EXPECT_EQ(model.chosenSize(), c.chosen) << c.width << " x " << c.height;
        EXPECT_EQ(controls.text(Model::widthEdit), c.width) << "edits are not rewritten";
    }
}

TEST(ChooseSizeDialog, RecalculateAndOkTakeTheEdits) {
    FakeDialogControls controls;
    IntSize remembered;
    Model model(controls, {512, 512}, {800, 600}, remembered);
    EXPECT_EQ(model.buttonClicked(Model::okButton), DialogOutcome::Open) << "not yet open";
    model.initialise();
    EXPECT_EQ(controls.text(Model::fieldOfViewLabel), "115\u00b0 by 99\u00b0 field of view");
    controls.texts[Model::widthEdit] = "512";
    controls.texts[Model::heightEdit] = "512";
    EXPECT_EQ(model.buttonClicked(Model::recalculateButton), DialogOutcome::Open);
    EXPECT_EQ(controls.text(Model::fieldOfViewLabel), "90\u00b0 by 90\u00b0 field of view");
    EXPECT_EQ(model.buttonClicked(Model::okButton), DialogOutcome::Accepted);
    EXPECT_EQ(model.chosenSize(), (IntSize{512, 512}));
    EXPECT_EQ(model.buttonClicked(Model::cancelButton), DialogOutcome::Cancelled);
}
