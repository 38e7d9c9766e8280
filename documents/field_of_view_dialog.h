// The logic of the "Vertical Field of View" dialog ("GETFOV") that opening a cylindrical
// picture shows: an edit field with a whole number of degrees and an OK button. The dialog
// of the editor is a thin view over it; the command line uses it to check its option.
#pragma once

#include <string>

class FieldOfViewDialog {
public:
    static constexpr const char* rangeMessage = "Field of view must be between 1 and 179.9 degrees";

    explicit FieldOfViewDialog(int degrees) : degrees_(degrees) {}

    // What the edit field shows on opening.
    std::string initialText() const { return std::to_string(degrees_); }

    // OK with the edit field's text: at most 7 characters are read and the whole number at
    // their start (0 when there is none) is taken. True when it lies in 1 … 179 and the
    // dialog ends with it; otherwise the range message is shown and the dialog stays open.
    bool accept(const std::string& text);

    int degrees() const { return degrees_; }

private:
    int degrees_;
};

// Whole degrees as the dialog proposes them: rounded to nearest, halves up.
int proposedDegrees(double radians);
