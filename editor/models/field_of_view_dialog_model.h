// The logic of the "Vertical Field of View" dialog ("GETFOV") that opening a cylindrical
// picture shows: one edit field with whole degrees and an OK button, no Cancel. The editor's
// dialog is a thin view over it; the command line checks its option with acceptedDegrees.
#pragma once

#include "editor/models/dialog_controls.h"

#include <optional>
#include <string>
#include <string_view>

// The vertical field of view a cylinder may be given, in whole degrees.
inline constexpr int smallestFieldOfViewDegrees = 1;
inline constexpr int largestFieldOfViewDegrees = 179;

// The box shown for a value outside the range. Its "179.9" is what may be typed: the dialog
// takes the whole degrees at the start of the text, so 179.9 is taken as 179 and 180 refused.
inline constexpr const char* fieldOfViewRangeText =
    "Field of view must be between 1 and 179.9 degrees";

// The range as the dialog's label and the command line's usage state it: "1 to 179".
std::string fieldOfViewDegreesRange();

class FieldOfViewDialogModel {
public:
    enum ControlId : int { okButton = 1, degreesEdit = 1070 };

    FieldOfViewDialogModel(DialogControls& controls, int degrees)
        : controls_(controls), degrees_(degrees) {}

    // Shows the current value as a decimal integer.
    void initialise();

    // OK takes the edit's value when acceptedDegrees does and ends the dialog; otherwise it
    // marks the edit, shows the range message (or, for an entry that is not a number, says
    // so) and the dialog stays open. Closing the window otherwise ends
    // it without OK (the caller keeps its default).
    DialogOutcome buttonClicked(int id);

    int degrees() const { return degrees_; }

    // The whole number at the start of the first 7 characters (0 when there is none), when
    // it lies in the range above and the text is a number (decimals are dropped) with
    // nothing after it.
    static std::optional<int> acceptedDegrees(std::string_view text);

private:
    DialogControls& controls_;
    int degrees_;
};
