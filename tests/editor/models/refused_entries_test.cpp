// Entries with text after their number ("4000r") are refused by every dialog that takes
// numbers: the field is marked, a box says what is wrong, the dialog stays open; once the
// entry is put right, the mark goes and the dialog takes it.
#include "editor/models/choose_size_dialog_model.h"
#include "editor/models/dialog_text.h"
#include "editor/models/field_of_view_dialog_model.h"
#include "editor/models/new_panorama_dialog_model.h"
#include "editor/models/resize_panorama_dialog_model.h"
#include "fake_dialog_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

TEST(IsNumberEntry, TakesNumbersAloneWithBlanks) {
    const struct {
        const char* text;
        bool whole;
        bool decimal;
    } cases[] = {
        {"4000", true, true},    {"  42 ", true, true},   {"-17", true, true},
        {"+8", true, true},      {"4000r", false, false}, {"45 deg", false, false},
        {"179.9", false, true},  {"179.", false, true},   {".5", false, false},
        {"1.2.3", false, false}, {"", false, false},      {"-", false, false},
        {"1 2", false, false},   {"0x10", false, false},  {"1e3", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isNumberEntry(c.text), c.whole) << '"' << c.text << '"';
        EXPECT_EQ(isNumberEntry(c.text, true), c.decimal) << '"' << c.text << '"';
    }
}

namespace {

// One dialog's model over fake controls, with the field a wrong entry goes into.
struct RefusingDialog {
    const char* name;
    int field;
    const char* wrong;
    const char* right;
    int okButton;
    const char* box;
    std::function<std::function<DialogOutcome(int)>(FakeDialogControls&)> open;
};

template <class Model, class... Arguments>
std::function<DialogOutcome(int)> openModel(FakeDialogControls& controls, Arguments... arguments) {
    auto model = std::make_shared<Model>(controls, arguments...);
    model->initialise();
    return [model](int id) { return model->buttonClicked(id); };
}

IntSize remembered{512, 512};

} // namespace

TEST(RefusedEntries, EveryDialogMarksTheFieldAndSaysWhatIsWrong) {
    using ChooseSize = ChooseSizeDialogModel;
    using FieldOfView = FieldOfViewDialogModel;
    using NewPanorama = NewPanoramaDialogModel;
    using Resize = ResizePanoramaDialogModel;
    const auto noMemoryQuery = Resize::MemoryQuery();
    const RefusingDialog dialogs[] = {
        {"Choose size width", ChooseSize::widthEdit, "4000r", "4000", ChooseSize::okButton,
         "The width \"4000r\" is not a number: type digits alone, such as 1024.",
         [](FakeDialogControls& c) {
             return openModel<ChooseSize>(c, IntSize{512, 512}, IntSize{800, 600},
                                          std::ref(remembered));
         }},
        {"Choose size height", ChooseSize::heightEdit, "600 px", "600",
         ChooseSize::recalculateButton,
         "The height \"600 px\" is not a number: type digits alone, such as 768.",
         [](FakeDialogControls& c) {
             return openModel<ChooseSize>(c, IntSize{512, 512}, IntSize{800, 600},
                                          std::ref(remembered));
         }},
        {"field of view", FieldOfView::degreesEdit, "90r", "90", FieldOfView::okButton,
         "The field of view \"90r\" is not a number: type digits alone, such as 60.",
         [](FakeDialogControls& c) { return openModel<FieldOfView>(c, 60); }},
        {"new panorama", NewPanorama::sizeEdit, "4000r x 512", "1024 x 512",
         NewPanorama::newEmptyButton,
         "The size \"4000r x 512\" is not two numbers: type the width and the height in "
         "pixels, such as 1024 x 1024.",
         [](FakeDialogControls& c) { return openModel<NewPanorama>(c, std::ref(remembered)); }},
        {"resize width", Resize::newWidthEdit, "4000r", "1024", Resize::okButton,
         "The new width \"4000r\" is not a number: type digits alone, such as 512.",
         [noMemoryQuery](FakeDialogControls& c) {
             return openModel<Resize>(c, IntSize{512, 512}, noMemoryQuery);
         }},
        {"resize height", Resize::newHeightEdit, "1024;", "1024", Resize::okButton,
         "The new height \"1024;\" is not a number: type digits alone, such as 512.",
         [noMemoryQuery](FakeDialogControls& c) {
             return openModel<Resize>(c, IntSize{512, 512}, noMemoryQuery);
         }},
    };
    for (const RefusingDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        FakeDialogControls controls;
        const auto press = dialog.open(controls);
        CapturedMessages shown;
        controls.texts[dialog.field] = dialog.wrong;
        EXPECT_EQ(press(dialog.okButton), DialogOutcome::Open);
        ASSERT_EQ(shown.shown.size(), 1u);
        EXPECT_EQ(shown.shown[0].text, dialog.box);
        EXPECT_EQ(shown.shown[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(controls.marks[dialog.field]);
        EXPECT_EQ(controls.texts[dialog.field], dialog.wrong) << "the entry is left as typed";

        shown.shown.clear();
        controls.texts[dialog.field] = dialog.right;
        const DialogOutcome expected = dialog.okButton == ChooseSize::recalculateButton
                                           ? DialogOutcome::Open
                                           : DialogOutcome::Accepted;
        EXPECT_EQ(press(dialog.okButton), expected);
        EXPECT_TRUE(shown.shown.empty());
        EXPECT_FALSE(controls.marks[dialog.field]);
    }
}

// An entry that is not a number is not taken when its field is left either: the size stays
// what it was, and the field keeps what was typed.
TEST(RefusedEntries, LeavingAFieldDoesNotTakeTheNumberBeforeTheText) {
    FakeDialogControls choose;
    IntSize kept{512, 512};
    ChooseSizeDialogModel chooseSize(choose, {512, 512}, {800, 600}, kept);
    chooseSize.initialise();
    choose.texts[ChooseSizeDialogModel::widthEdit] = "4000r";
    chooseSize.editingFinished(ChooseSizeDialogModel::widthEdit);
    EXPECT_EQ(chooseSize.chosenSize(), (IntSize{800, 600}));

    FakeDialogControls resize;
    ResizePanoramaDialogModel resizing(resize, {512, 256}, {});
    resizing.initialise();
    resize.texts[ResizePanoramaDialogModel::newWidthEdit] = "4000r";
    resizing.editingFinished(ResizePanoramaDialogModel::newWidthEdit);
    EXPECT_EQ(resizing.newSize(), (IntSize{512, 256}));
    EXPECT_EQ(resize.texts[ResizePanoramaDialogModel::newHeightEdit], "256");

    FakeDialogControls created;
    IntSize rememberedSize{512, 512};
    NewPanoramaDialogModel newPanorama(created, rememberedSize);
    newPanorama.initialise();
    created.texts[NewPanoramaDialogModel::sizeEdit] = "1024 x 1024px";
    newPanorama.editingFinished(NewPanoramaDialogModel::sizeEdit);
    EXPECT_EQ(rememberedSize, (IntSize{512, 512}));
    EXPECT_EQ(created.texts[NewPanoramaDialogModel::sizeEdit], "1024 x 1024px");
    EXPECT_EQ(NewPanoramaDialogModel::isSizeEntry("1024 \u00d7 512"), true);
    EXPECT_EQ(NewPanoramaDialogModel::isSizeEntry(" x "), false);
}
