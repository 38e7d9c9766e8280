// What a plug-in's dialog holds, as every host shows it: its texts in order and its buttons
// in order, one of them the default (the one marked so, else the first). Hosts lay these out
// their own way: GTK, a terminal, or JSON lines for a paint program's own dialog.
#pragma once

#include "filter_interface/host_user_interface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DialogButton {
    std::int32_t id = 0;
    std::string text;
    bool marked = false; // the control is the dialog's default button
};

struct DialogContents {
    std::vector<std::string> texts;
    std::vector<DialogButton> buttons;
    // The index into buttons of the default; meaningless without buttons.
    std::size_t defaultIndex = 0;

    const DialogButton& defaultButton() const { return buttons[defaultIndex]; }
    // The button of that id, or none: an answer a host may take.
    const DialogButton* button(std::int32_t id) const;
    // The texts, one a line.
    std::string joinedText() const;
};

// The contents of the dialog; none when it has no button to end it with.
std::optional<DialogContents> dialogContents(const HostDialog& dialog);
