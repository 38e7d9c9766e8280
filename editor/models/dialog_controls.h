// The controls of a dialog as the dialog's logic sees them: texts and check marks, found by
// their numeric control id. The editor's dialog windows implement it over their widgets;
// tests implement it over a map.
#pragma once

#include <string>

class DialogControls {
public:
    virtual ~DialogControls() = default;

    virtual std::string text(int id) const = 0;
    virtual void setText(int id, const std::string& text) = 0;
    virtual bool isChecked(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    // Marks a control whose entry was refused, or takes the mark away; controls that cannot
    // show a mark ignore it.
    virtual void setMarked(int /*id*/, bool /*marked*/) {}

protected:
    DialogControls() = default;
    DialogControls(const DialogControls&) = default;
    DialogControls& operator=(const DialogControls&) = default;
};

// Where a modal dialog stands after a button: still open, ended with OK, or cancelled.
enum class DialogOutcome { Open, Accepted, Cancelled };
