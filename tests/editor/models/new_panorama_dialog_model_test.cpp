#include "editor/models/new_panorama_dialog_model.h"
#include "fake_dialog_controls.h"

#include <gtest/gtest.h>

using Model = NewPanoramaDialogModel;

TEST(NewPanoramaSizeText, OddButSettledCases) {
    const struct {
        const char* text;
        std::optional<IntSize> size;
    } cases[] = {
        {"1024 x 768", IntSize{1024, 768}},
        {"1024x768", IntSize{1024, 768}},
        {"  640 by 480 ", IntSize{640, 480}},
        {"32 x 2048", IntSize{32, 2048}},
        // One number: the walk to the left stops before the first character.
        {"2048", IntSize{2048, 48}},
        {"512", std::nullopt},  // 512 × 12
        {"1000", std::nullopt}, // 1000 × 0
        {"31 x 512", std::nullopt},
        {"512 x 2049", std::nullopt},
        {"-512 x 512", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        // Only the first 20 characters are read: the height is cut off.
        {"1024                x 768", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Model::parseSizeText(c.text), c.size) << '"' << c.text << '"';
    }
}

TEST(NewPanoramaDialog, ShowsTheRememberedSizeAndItsMemory) {
    FakeDialogControls controls;
    IntSize remembered = initialNewPanoramaSize;
    Model model(controls, remembered);
    model.initialise();
    EXPECT_EQ(controls.text(Model::sizeEdit), "512 x 512");
    EXPECT_EQ(controls.text(Model::memoryLabel), "x 6  =  4.5 MB");
}

TEST(NewPanoramaDialog, AnAcceptedEntryIsRememberedARejectedOneRestored) {
    FakeDialogControls controls;
    IntSize remembered = initialNewPanoramaSize;
    Model model(controls, remembered);
    model.initialise();

    controls.texts[Model::sizeEdit] = "1024 x 768";
    model.editingFinished(Model::sizeEdit);
    EXPECT_EQ(remembered, (IntSize{1024, 768}));
    EXPECT_EQ(controls.text(Model::sizeEdit), "1024 x 768");
    EXPECT_EQ(controls.text(Model::memoryLabel), "x 6  =  13.5 MB");

    controls.texts[Model::sizeEdit] = "512";
    model.editingFinished(Model::sizeEdit);
    EXPECT_EQ(remembered, (IntSize{1024, 768}));
    EXPECT_EQ(controls.text(Model::sizeEdit), "1024 x 768");

    controls.texts[Model::sizeEdit] = "2048";
    model.editingFinished(Model::sizeEdit);
    EXPECT_EQ(controls.text(Model::sizeEdit), "2048 x 48");
}

TEST(NewPanoramaDialog, ARememberedSizeOutsideTheRangeIsShownAndKept) {
    FakeDialogControls controls;
    IntSize remembered{4096, 4096}; // set by the Choose size dialog from large faces
    Model model(controls, remembered);
    model.initialise();
    EXPECT_EQ(remembered, (IntSize{4096, 4096}));
    EXPECT_EQ(controls.text(Model::sizeEdit), "4096 x 4096");
    EXPECT_EQ(controls.text(Model::memoryLabel), "x 6  =  288.0 MB");
}

TEST(NewPanoramaDialog, ButtonsEndTheDialogOnlyOnceInitialised) {
    FakeDialogControls controls;
    IntSize remembered = initialNewPanoramaSize;
    Model model(controls, remembered);
    controls.texts[Model::sizeEdit] = "1024 x 768";
    model.editingFinished(Model::sizeEdit);
    EXPECT_EQ(remembered, initialNewPanoramaSize);
    EXPECT_EQ(model.buttonClicked(Model::newEmptyButton), DialogOutcome::Open);

    model.initialise();
    EXPECT_EQ(model.buttonClicked(Model::openTemplateButton), DialogOutcome::Accepted);
    EXPECT_EQ(model.choice(), Model::Choice::OpenTemplate);
    EXPECT_EQ(model.buttonClicked(Model::newEmptyButton), DialogOutcome::Accepted);
    EXPECT_EQ(model.choice(), Model::Choice::NewEmpty);
    EXPECT_EQ(model.buttonClicked(Model::cancelButton), DialogOutcome::Cancelled);
    EXPECT_EQ(model.buttonClicked(Model::sizeEdit), DialogOutcome::Open);
}
