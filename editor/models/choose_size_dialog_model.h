// The logic of the Choose size dialog ("GETSIZEFOV"): the canvas size that a view is sent
// to the paint program with, and what that size means for the field of view and memory.
#pragma once

#include "base/int_size.h"
#include "editor/models/dialog_controls.h"
#include "geometry/offered_sizes.h"

class ChooseSizeDialogModel {
public:
    enum ControlId : int {
        cancelButton = 1037,
        okButton = 1038,
        widthEdit = 1039,
        heightEdit = 1040,
        recalculateButton = 1041,
        canvasMemoryLabel = 1042,
        fieldOfViewLabel = 1043,
        totalMemoryLabel = 1044,
    };

    // Opening the dialog sets the remembered new-panorama size to the face size (the New
    // Panorama dialog then proposes the size of the panorama being painted).
    ChooseSizeDialogModel(DialogControls& controls, IntSize faceSize, IntSize proposedCanvasSize,
                          IntSize& rememberedNewPanoramaSize);

    // Writes the proposed size into the edits and the labels from it. Until then the
    // dialog ignores every notification.
    void initialise();

    // A size edit lost the keyboard focus: recalculate.
    void editingFinished(int id);

    // "Recalculate" updates the labels; "OK" ends with the chosen size, "Cancel" without.
    // Either of the first two refuses a size entry that is not a number: the field is
    // marked, a box says what is wrong, and the dialog stays open.
    DialogOutcome buttonClicked(int id);

    IntSize chosenSize() const { return chosen_; }

private:
    void update();
    bool entriesAreNumbers();

    DialogControls& controls_;
    IntSize face_;
    IntSize chosen_;
    bool initialised_ = false;
};
