#include "documents/ask_save_changes.h"

#include "documents/save_commands.h"
#include "documents/text_placeholder.h"

#include <string>

namespace {

// The program's string resources 1020, 1021 and 1025, as the question loads them: each cut
// to 31 characters.
std::string loadedString(const char* text) {
    return std::string(text).substr(0, 31);
}

const char* const saveChangesText = "Save changes to %s?";
const char* const saveChangesCaption = "Halvoren";
const char* const untitledName = "Halvoren file";

std::string questionText(const SixImage& document) {
    const std::string name = document.title() ? *document.title() : loadedString(untitledName);
    return fillPlaceholder(loadedString(saveChangesText), name);
}

} // namespace

SaveChangesOutcome askSaveChanges(SixImage& document, DocumentPrompts& prompts,
                                  MessageButtons buttons) {
    while (document.modified()) {
        const MessageAnswer answer = showMessage({.text = questionText(document),
                                                  .caption = loadedString(saveChangesCaption),
                                                  .icon = MessageIcon::Warning,
                                                  .buttons = buttons,
                                                  .owner = prompts.owner(),
                                                  .defaultAnswer = firstButton(buttons)});
        if (answer == MessageAnswer::No) {
            return SaveChangesOutcome::GoOn;
        }
        if (answer != MessageAnswer::Yes) {
            return SaveChangesOutcome::Cancelled;
        }
        try {
            return saveAs(document, prompts) == SaveOutcome::Saved ? SaveChangesOutcome::GoOn
                                                                   : SaveChangesOutcome::Cancelled;
        } catch (const ioException& error) {
            prompts.showFileError(error);
        }
    }
    return SaveChangesOutcome::GoOn;
}
