#include "editor/models/number_fields.h"

#include "editor/models/dialog_text.h"
#include "platform/message_sink.h"

#include <ranges>

bool numberFieldsAccepted(DialogControls& controls, std::span<const NumberField> fields) {
    std::string text;
    for (const NumberField& field : fields | std::views::reverse) {
        const std::string entry = controls.text(field.id);
        const bool refused = !isNumberEntry(entry);
        controls.setMarked(field.id, refused);
        if (refused) {
            text = notANumberText(field.name, entry, field.example) +
                   (text.empty() ? "" : "\n" + text);
        }
    }
    if (text.empty()) {
        return true;
    }
    showModuleMessage(text, MessageIcon::Warning);
    return false;
}
