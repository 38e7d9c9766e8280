#include "base/angles.h"
#include "documents/field_of_view_dialog_model.h"
#include "platform/message_sink.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct MapControls : DialogControls {
    std::map<int, std::string> texts;
    std::string text(int id) const override { return texts.count(id) ? texts.at(id) : ""; }
    void setText(int id, const std::string& value) override { texts[id] = value; }
    bool isChecked(int) const override { return false; }
    void setChecked(int, bool) override {}
};

} // namespace

TEST(FieldOfViewDialog, OkAcceptsOneTo179AndOtherwiseShowsTheRangeMessage) {
    std::vector<std::string> shown;
    const MessageSink previous = setMessageSink([&](const Message& message) {
        shown.push_back(message.text);
        return MessageAnswer::Ok;
    });
    const struct {
        const char* text;
        bool accepted;
        int degrees; // what the dialog holds afterwards
    } cases[] = {{"179", true, 179},   {"1", true, 1},
                 {"0", false, 60},     {"180", false, 60},
                 {"", false, 60},      {"x45", false, 60},
                 {"45 deg", true, 45}, {"0000000090", false, 60}, // only 7 characters count
                 {"-5", false, 60},    {"  72", true, 72}};
    for (const auto& c : cases) {
        shown.clear();
        MapControls controls;
        FieldOfViewDialogModel dialog(controls, 60);
        dialog.initialise();
        EXPECT_EQ(controls.texts[FieldOfViewDialogModel::degreesEdit], "60");
        controls.texts[FieldOfViewDialogModel::degreesEdit] = c.text;
        EXPECT_EQ(dialog.buttonClicked(FieldOfViewDialogModel::okButton),
                  c.accepted ? DialogOutcome::Accepted : DialogOutcome::Open)
            << c.text;
        EXPECT_EQ(dialog.degrees(), c.degrees) << c.text;
        const std::vector<std::string> expected =
            c.accepted
                ? std::vector<std::string>{}
                : std::vector<std::string>{"Field of view must be between 1 and 179.9 degrees"};
        EXPECT_EQ(shown, expected) << c.text;
    }
    setMessageSink(previous);
}

TEST(FieldOfViewDialog, ProposesRoundedDegrees) {
    EXPECT_EQ(proposedDegrees(60 * double(degreesToRadians)), 60);
    EXPECT_EQ(proposedDegrees(2 * double(pi) * 512 / 2048), 90); // QuickTimeVR 2048 × 512
    EXPECT_EQ(proposedDegrees(89.5 * double(degreesToRadians)), 90);
    EXPECT_EQ(proposedDegrees(89.4 * double(degreesToRadians)), 89);
}
