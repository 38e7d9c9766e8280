/*
 * Checks how a dialog's list of controls becomes DialogContents: its texts, its buttons in order
 * and the default button. Small helpers build text and button controls, and contentsOf wraps them
 * in a HostDialog and converts it. The result is an optional, which is empty when there is no
 * button to answer with.
 */
#include "filter_host/dialog_contents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

HostDialogControl text(const char* t) {
    // Texts carry the id -1, which none of the buttons here uses, so a lookup by id cannot meet a
    // text by mistake.
    return {hostControlCentredText, -1, 0, 0, 100, 10, t};
}
HostDialogControl button(std::int32_t id, const char* t, bool isDefault = false) {
    return {isDefault ? hostControlDefaultButton : hostControlButton, id, 0, 0, 50, 14, t};
}

std::optional<DialogContents> contentsOf(const std::vector<HostDialogControl>& controls) {
    // The dialog points into the caller's vector instead of owning the controls, so the vector has
    // to outlive the conversion.
    const HostDialog dialog{
        "NAME", "Caption", 200, 100, "", 8, std::int32_t(controls.size()), controls.data()};
    return dialogContents(dialog);
}

TEST(DialogContents, TextsAndButtonsInOrderWithTheirDefault) {
    const struct {
        const char* name;
        std::vector<HostDialogControl> controls;
        std::int32_t defaultId;
    } cases[] = {
        {"none marked: the first", {text("a"), button(3, "Three"), button(4, "Four")}, 3},
        {"one marked", {button(3, "Three"), text("a"), button(4, "Four", true)}, 4},
        {"two marked: the last", {button(3, "Three", true), button(4, "Four", true)}, 4},
    };
    for (const auto& c : cases) {
        const auto contents = contentsOf(c.controls);
        ASSERT_TRUE(contents) << c.name;
        // With no button marked the first one is the default, and with two marked the later one
        // wins.
        EXPECT_EQ(contents->defaultButton().id, c.defaultId) << c.name;
        EXPECT_EQ(contents->buttons[0].id, 3) << c.name;
        EXPECT_EQ(contents->button(4)->text, "Four") << c.name;
        EXPECT_EQ(contents->button(5), nullptr) << c.name;
    }
    const auto contents = contentsOf({text("One"), button(1, "OK"), text("Two")});
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->joinedText(), "One\nTwo");
}

TEST(DialogContents, ADialogWithoutAButtonHasNoContents) {
    EXPECT_FALSE(contentsOf({text("Only words")}));
    EXPECT_FALSE(contentsOf({}));
}

} // namespace
