// The logic of the Resize Panorama dialog ("RESAMPLE"): the current and the new face size,
// what each costs in memory as six faces and as a spherical picture, proportions kept in
// integer arithmetic, and the test that the new size fits into the available memory.
#pragma once

#include "base/int_size.h"
#include "editor/models/dialog_controls.h"
#include "platform/available_memory.h"

#include <functional>
#include <optional>

class ResizePanoramaDialogModel {
public:
    enum ControlId : int {
        okButton = 1,
        cancelButton = 2,
        currentSizeLabel = 1072,
        currentSphereLabel = 1073,
        newSphereLabel = 1074,
        newWidthEdit = 1075,
        newHeightEdit = 1078,
        constrainCheck = 1079,
        currentSphereMemoryLabel = 1081,
        currentMemoryLabel = 1082,
        newMemoryLabel = 1083,
        newSphereMemoryLabel = 1084,
    };

    using MemoryQuery = std::function<std::optional<AvailableMemory>()>;

    // currentSize is the size of Front when the command starts; the new size starts equal.
    ResizePanoramaDialogModel(DialogControls& controls, IntSize currentSize,
                              MemoryQuery memory = readAvailableMemory);

    // Writes every label and edit from the sizes and checks "Constrain Proportions:".
    void initialise();

    // An edit lost the keyboard focus: takes its number and, with proportions constrained,
    // writes the other dimension; updates the new-size labels. An entry that is not a
    // number is left as typed, for OK to refuse.
    void editingFinished(int id);

    // Any other notification of a control.
    void otherNotification() { busy_ = false; }

    // OK refuses an entry that is not a number ("4000r"): the field is marked, a box says
    // what is wrong, and the dialog stays open. Then it checks the new size against the
    // available memory: a size that does not fit, or of zero or less, is replaced by the
    // largest square that fits, the user is told, and the dialog stays open. Cancel ends it.
    DialogOutcome buttonClicked(int id);

    IntSize currentSize() const { return current_; }
    IntSize newSize() const { return new_; }
    bool busy() const { return busy_; }

    // The spherical picture that saving as a sphere writes: 4 × width by 2 × width.
    static double sphereMegabytes(int faceWidth);

private:
    void writeNewLabels(bool afterEdit);
    bool fitsInMemory() const;
    int largestSquareSide() const;

    DialogControls& controls_;
    IntSize current_;
    IntSize new_;
    MemoryQuery memory_;
    bool busy_ = false;
};
