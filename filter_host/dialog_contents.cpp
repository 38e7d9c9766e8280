/*
 * Turns a dialog's control list into texts and buttons, looks a button up by id and joins the
 * texts.
 */
#include "filter_host/dialog_contents.h"

// The first of several equal ids wins, and the pointer lasts only while buttons is left unchanged.
const DialogButton* DialogContents::button(std::int32_t id) const {
    for (const DialogButton& b : buttons) {
        if (b.id == id) {
            return &b;
        }
    }
    return nullptr;
}

std::string DialogContents::joinedText() const {
    std::string joined;
    for (const std::string& text : texts) {
        joined += joined.empty() ? "" : "\n";
        joined += text;
    }
    return joined;
}

std::optional<DialogContents> dialogContents(const HostDialog& dialog) {
    DialogContents contents;
    for (std::int32_t i = 0; i < dialog.controlCount; ++i) {
        const HostDialogControl& control = dialog.controls[i];
        const std::string text = control.text != nullptr ? control.text : "";
        if (control.kind == hostControlCentredText) {
            contents.texts.push_back(text);
            continue;
        }
        const bool marked = control.kind == hostControlDefaultButton;
        // The last button marked default wins, as the hosts have always taken it.
        if (marked) {
            // Taken before the push_back below, so the size is the index this button is about to
            // get; with none marked it stays 0, the first button.
            contents.defaultIndex = contents.buttons.size();
        }
        contents.buttons.push_back({control.id, text, marked});
    }
    if (contents.buttons.empty()) {
        return std::nullopt;
    }
    return contents;
}
