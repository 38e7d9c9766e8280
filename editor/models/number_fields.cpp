#include "editor/models/number_fields.h"

#include "editor/models/dialog_text.h"
#include "platform/message_sink.h"

bool numberFieldsAccepted(DialogControls& controls, std::span<const NumberField> fields) {
    std::string text;
    // From the last field back: the first field refused is marked last, so it keeps the focus,
    // and is named first.
    for (auto place = fields.rbegin(); place != fields.rend(); ++place) {
        const NumberField& field = *place;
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
