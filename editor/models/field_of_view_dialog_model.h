// The logic of the "Vertical Field of View" dialog ("GETFOV") that opening a cylindrical
// picture shows: one edit field with whole degrees and an OK button, no Cancel. The editor's
// dialog is a thin view over it; the command line checks its option with acceptedDegrees.
#pragma once

#include "editor/models/dialog_controls.h"

#include <optional>
#include <string_view>

inline constexpr const char* fieldOfViewRangeText =
    "Field of view must be between 1 and 179.9 degrees";

class FieldOfViewDialogModel {
public:
    enum ControlId : int { okButton = 1, degreesEdit = 1070 };

    FieldOfViewDialogModel(DialogControls& controls, int degrees)
        : controls_(controls), degrees_(degrees) {}

    // Shows the current value as a decimal integer.
    void initialise();

    // OK takes the edit's value when acceptedDegrees does and ends the dialog; otherwise it
    // shows the range message and the dialog stays open. Closing the window otherwise ends
    // it without OK (the caller keeps its default).
    DialogOutcome buttonClicked(int id);

    int degrees() const { return degrees_; }

    // The whole number at the start of the first 7 characters (0 when there is none), when
    // it lies in 1 … 179.
    static std::optional<int> acceptedDegrees(std::string_view text);

private:
    DialogControls& controls_;
    int degrees_;
};
