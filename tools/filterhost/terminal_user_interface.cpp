#include "tools/filterhost/terminal_user_interface.h"

#include "filter_host/dialog_contents.h"
#include "tools/filterhost/box_style.h"
#include "tools/filterhost/user_interface_table.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// The window that owns the plug-in's boxes: the terminal the host runs in.
constexpr char hostWindowToken = 0;

} // namespace

TerminalUserInterface::TerminalUserInterface(HostInput& input, ProgressBar& progress,
                                             std::optional<int> answer)
    : input_(input), progress_(progress), answer_(answer) {
    bindUserInterface(table_, platformData_, this, &hostWindowToken, input.descriptor(),
                      {messageBox, dialogBox, processInput});
}

std::int32_t TerminalUserInterface::messageBox(void* context, const void*, const char* caption,
                                               const char* text, std::int32_t style) {
    auto* self = static_cast<TerminalUserInterface*>(context);
    self->progress_.finish();
    std::fprintf(stderr, "%s (%s):\n%s\n", caption != nullptr ? caption : "", boxIconWord(style),
                 text != nullptr ? text : "");
    return boxButtons(style).front();
}

std::int32_t TerminalUserInterface::dialogBox(void* context, const void*,
                                              const HostDialog* dialog) {
    auto* self = static_cast<TerminalUserInterface*>(context);
    return dialog != nullptr ? self->answerDialog(*dialog) : -1;
}

std::int32_t TerminalUserInterface::processInput(void* context) {
    return static_cast<TerminalUserInterface*>(context)->input_.process() ? 1 : 0;
}

int TerminalUserInterface::answerDialog(const HostDialog& dialog) {
    progress_.finish();
    const std::optional<DialogContents> contents = dialogContents(dialog);
    std::fprintf(stderr, "%s\n", dialog.caption);
    if (!contents) {
        return -1;
    }
    for (const std::string& text : contents->texts) {
        std::fprintf(stderr, "  %s\n", text.c_str());
    }
    for (const DialogButton& button : contents->buttons) {
        std::fprintf(stderr, "  [%d] %s%s\n", button.id, button.text.c_str(),
                     button.marked ? " (default)" : "");
    }
    const int defaultId = contents->defaultButton().id;
    auto isButton = [&contents](int id) { return contents->button(id) != nullptr; };

    int chosen = defaultId;
    if (answer_ && isButton(*answer_)) {
        chosen = *answer_;
    } else if (!answer_ && isatty(STDIN_FILENO)) {
        for (;;) {
            std::fprintf(stderr, "Answer with a button number (Enter: %d): ", defaultId);
            std::string line;
            if (!std::getline(std::cin, line)) {
                // End of input closes the dialog as its cancel key does.
                std::cin.clear();
                chosen = hostAnswerCancel;
                break;
            }
            if (line.empty()) {
                break;
            }
            try {
                const int typed = std::stoi(line);
                if (isButton(typed)) {
                    chosen = typed;
                    break;
                }
            } catch (const std::exception&) {
            }
        }
    }
    std::fprintf(stderr, "%s: answered %d\n", dialog.name, chosen);
    return chosen;
}
