#include "editor/models/field_of_view_dialog_model.h"
#include "fake_dialog_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FieldOfViewDialog, OkAcceptsOneTo179AndOtherwiseShowsTheRangeMessage) {
    const struct {
        const char* text;
        bool accepted;
        int degrees;             // what the dialog holds afterwards
        bool notANumber = false; // the box says so instead of giving the range
    } cases[] = {{"179", true, 179},
                 {"1", true, 1},
                 {"0", false, 60},
                 {"180", false, 60},
                 {"", false, 60},
                 {"x45", false, 60, true},
                 {"45 deg", false, 60, true},
                 {"0000000090", false, 60}, // only 7 characters count
                 {"-5", false, 60},
                 {"  72", true, 72},
                 {"179.9", true, 179}};
    for (const auto& c : cases) {
        CapturedMessages shown;
        FakeDialogControls controls;
        FieldOfViewDialogModel dialog(controls, 60);
        dialog.initialise();
        EXPECT_EQ(controls.texts[FieldOfViewDialogModel::degreesEdit], "60");
        controls.texts[FieldOfViewDialogModel::degreesEdit] = c.text;
        EXPECT_EQ(dialog.buttonClicked(FieldOfViewDialogModel::okButton),
                  c.accepted ? DialogOutcome::Accepted : DialogOutcome::Open)
            << c.text;
        EXPECT_EQ(dialog.degrees(), c.degrees) << c.text;
        const std::vector<std::string> expected =
            c.accepted ? std::vector<std::string>{}
            : c.notANumber
                ? std::vector<std::string>{"The field of view \"" + std::string(c.text) +
                                           "\" is not a number: type digits alone, "
                                           "such as 60."}
                : std::vector<std::string>{"Field of view must be between 1 and 179.9 degrees"};
        std::vector<std::string> texts;
        for (const Message& message : shown.shown) {
            texts.push_back(message.text);
            // A plain box: OK alone, no icon (a warning for what is no number), the
            // program's path as its caption.
            EXPECT_EQ(message.icon, c.notANumber ? MessageIcon::Warning : MessageIcon::None)
                << c.text;
            EXPECT_EQ(message.buttons, MessageButtons::Ok) << c.text;
            EXPECT_EQ(message.caption, moduleCaption()) << c.text;
        }
        EXPECT_EQ(texts, expected) << c.text;
    }
}
