// The check of a dialog's number fields before it takes them: an entry with text after its
// number ("4000r") is refused with its field marked and a box that says what is wrong.
#pragma once

#include "editor/models/dialog_controls.h"

#include <span>
#include <string>

struct NumberField {
    int id;
    // As the box names it: "width".
    const char* name;
    // A number the box proposes.
    std::string example;
};

// True when every field holds a whole number (isNumberEntry). Otherwise the refused fields
// are marked, the first of them last so that it has the keyboard focus, and one box tells
// each; the marks of the fields accepted are taken away either way.
bool numberFieldsAccepted(DialogControls& controls, std::span<const NumberField> fields);
