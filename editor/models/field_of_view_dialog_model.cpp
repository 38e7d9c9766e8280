#include "editor/models/field_of_view_dialog_model.h"

#include "editor/models/dialog_text.h"
#include "platform/message_sink.h"

#include <string>

std::string fieldOfViewDegreesRange() {
    return std::to_string(smallestFieldOfViewDegrees) + " to " +
           std::to_string(largestFieldOfViewDegrees);
}

void FieldOfViewDialogModel::initialise() {
    controls_.setText(degreesEdit, std::to_string(degrees_));
}

DialogOutcome FieldOfViewDialogModel::buttonClicked(int id) {
    if (id != okButton) {
        return DialogOutcome::Open;
    }
    const std::string entry = controls_.text(degreesEdit);
    const std::optional<int> degrees = acceptedDegrees(entry);
    controls_.setMarked(degreesEdit, !degrees);
    // An empty entry is told the range, as always.
    if (!isNumberEntry(entry, true) && entry.find_first_not_of(" \t") != std::string::npos) {
        showModuleMessage(notANumberText("field of view", entry, "60"), MessageIcon::Warning);
        return DialogOutcome::Open;
    }
    if (!degrees) {
        showModuleMessage(fieldOfViewRangeText);
        return DialogOutcome::Open;
    }
    degrees_ = *degrees;
    return DialogOutcome::Accepted;
}

std::optional<int> FieldOfViewDialogModel::acceptedDegrees(std::string_view text) {
    const int value = leadingInteger(text.substr(0, 7));
    if (!isNumberEntry(text, true) || value < smallestFieldOfViewDegrees ||
        value > largestFieldOfViewDegrees) {
        return std::nullopt;
    }
    return value;
}
