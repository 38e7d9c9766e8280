#include "documents/field_of_view_dialog.h"

#include "base/angles.h"
#include "platform/message_sink.h"

#include <cstdlib>

bool FieldOfViewDialog::accept(const std::string& text) {
    const std::string field = text.substr(0, 7);
    const long value = std::strtol(field.c_str(), nullptr, 10);
    if (value < 1 || value > 179) {
        showModuleMessage(rangeMessage, MessageIcon::Warning);
        return false;
    }
    degrees_ = int(value);
    return true;
}

int proposedDegrees(double radians) {
    return int(radians * double(radiansToDegrees) + 0.5);
}
