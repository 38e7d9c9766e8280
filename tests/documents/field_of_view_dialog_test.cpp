#include "base/angles.h"
#include "documents/field_of_view_dialog.h"
#include "platform/message_sink.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FieldOfViewDialog, AcceptsOneTo179AndOtherwiseShowsTheRangeMessage) {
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
                 {"45 deg", true, 45}, {"0000000090", false, 60}, // only 7 characters are read
                 {"-5", false, 60},    {"  72", true, 72}};
    for (const auto& c : cases) {
        shown.clear();
        FieldOfViewDialog dialog(60);
        EXPECT_EQ(dialog.initialText(), "60");
        EXPECT_EQ(dialog.accept(c.text), c.accepted) << c.text;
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
