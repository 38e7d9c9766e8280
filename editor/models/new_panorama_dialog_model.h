// The logic of the New Panorama dialog ("NEWDIALOG"): the size text with its memory label,
// and the remembered new-panorama size that the dialog proposes and edits.
#pragma once

#include "base/int_size.h"
#include "editor/models/dialog_controls.h"

#include <optional>
#include <string_view>

// The remembered new-panorama size when the program starts.
inline constexpr IntSize initialNewPanoramaSize{512, 512};

class NewPanoramaDialogModel {
public:
    enum ControlId : int {
        memoryLabel = 1026,
        newEmptyButton = 1032,
        cancelButton = 1035,
        openTemplateButton = 1036,
        sizeEdit = 1044,
    };

    // Sides the dialog accepts, in pixels.

    // rememberedSize belongs to the caller, who keeps it from one dialog to the next and
    // shares it with the Choose size dialog.
    NewPanoramaDialogModel(DialogControls& controls, IntSize& rememberedSize);

    // Writes the remembered size into the edit, takes it back as an entry would be taken,
    // and writes the memory label. Until then the dialog ignores every notification.
    void initialise();

    // The size edit lost the keyboard focus: an accepted text becomes the remembered size;
    // the edit is rewritten from the remembered size either way, unless the text is no
    // size entry at all (isSizeEntry), which is left as typed for New Empty to refuse.
    void editingFinished(int id);

    // New Empty and Open Template end the dialog accepted (choice() says which), Cancel
    // cancelled; anything else, or any button before initialise, leaves it open. New Empty
    // refuses a text that is no size entry: the edit is marked and a box says so.
    DialogOutcome buttonClicked(int id);

    enum class Choice { NewEmpty, OpenTemplate };
    // The button that accepted the dialog.
    Choice choice() const { return choice_; }

    // The size a text gives: the width is the integer at its start; the height the digits
    // found by walking left from the last character, a walk that never reaches the first
    // character (so "2048" gives 2048 × 48). None unless both lie in 32 … 2048.
    static std::optional<IntSize> parseSizeText(std::string_view text);

    // Whether the text holds only digits, blanks and the "x" (or "×") between the sides,
    // and some digit: "4000r x 512" does not.
    static bool isSizeEntry(std::string_view text);

private:
    void takeEdit();
    void writeEdit();
    void writeMemoryLabel();

    DialogControls& controls_;
    IntSize& remembered_;
    bool initialised_ = false;
    Choice choice_ = Choice::NewEmpty;
};
