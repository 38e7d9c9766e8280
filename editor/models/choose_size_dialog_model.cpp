#include "editor/models/choose_size_dialog_model.h"

#include "base/angles.h"
#include "editor/models/dialog_text.h"
#include "editor/models/number_fields.h"
#include "geometry/nominal_resolution.h"

ChooseSizeDialogModel::ChooseSizeDialogModel(DialogControls& controls, IntSize faceSize,
                                             IntSize proposedCanvasSize,
                                             IntSize& rememberedNewPanoramaSize)
    : controls_(controls), face_(faceSize), chosen_(proposedCanvasSize) {
    rememberedNewPanoramaSize = faceSize;
}

void ChooseSizeDialogModel::initialise() {
    controls_.setText(widthEdit, formatText("%d", chosen_.width));
    controls_.setText(heightEdit, formatText("%d", chosen_.height));
    update();
    initialised_ = true;
}

void ChooseSizeDialogModel::update() {
    // An entry outside the range keeps the previous side; the edits are not rewritten.
    // So does an entry that is not a number.
    auto take = [](const std::string& text, int previous) {
        const int entry = leadingInteger(text);
        return isNumberEntry(text) && entry >= smallestOfferedCanvasSide &&
                       entry <= largestOfferedCanvasSide
                   ? entry
                   : previous;
    };
    chosen_.width = take(controls_.text(widthEdit), chosen_.width);
    chosen_.height = take(controls_.text(heightEdit), chosen_.height);

    const double canvasBytes = double(chosen_.width) * double(chosen_.height) * 3.0;
    controls_.setText(canvasMemoryLabel, formatText("=  %.1f MB canvas", megabytes(canvasBytes)));
    // The canvas counts 3.3333333 times its bytes, a term taken in single precision.
    const float canvasShare = float(canvasBytes) * 3.3333333f;
    controls_.setText(totalMemoryLabel, formatText("Approx. %.1f MB total memory",
                                                   cubeMegabytes(face_.width, face_.height) +
                                                       megabytes(double(canvasShare))));
    controls_.setText(
        fieldOfViewLabel,
        formatText("%.0f\u00b0 by %.0f\u00b0 field of view",
                   double(nominalAngle(chosen_.width, face_.width) * radiansToDegrees),
                   double(nominalAngle(chosen_.height, face_.height) * radiansToDegrees)));
}

bool ChooseSizeDialogModel::entriesAreNumbers() {
    const NumberField fields[] = {{widthEdit, "width", "1024"}, {heightEdit, "height", "768"}};
    return numberFieldsAccepted(controls_, fields);
}

void ChooseSizeDialogModel::editingFinished(int id) {
    if (initialised_ && (id == widthEdit || id == heightEdit)) {
        update();
    }
}

DialogOutcome ChooseSizeDialogModel::buttonClicked(int id) {
    if (!initialised_) {
        return DialogOutcome::Open;
    }
    if ((id == okButton || id == recalculateButton) && !entriesAreNumbers()) {
        return DialogOutcome::Open;
    }
    switch (id) {
    case okButton:
        return DialogOutcome::Accepted;
    case cancelButton:
        return DialogOutcome::Cancelled;
    case recalculateButton:
        update();
        break;
    default:
        break;
    }
    return DialogOutcome::Open;
}
