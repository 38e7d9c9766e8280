#include "editor/dialogs/choose_size_dialog.h"

ChooseSizeDialog::ChooseSizeDialog(QWidget* parent, IntSize faceSize, IntSize proposedCanvasSize,
                                   IntSize& rememberedNewPanoramaSize)
    : ResourceDialog(parent, QStringLiteral("GETSIZEFOV"), QStringLiteral("Halvoren: Choose size"),
                     8),
      controls_(*this), model_(controls_, faceSize, proposedCanvasSize, rememberedNewPanoramaSize) {
    using Id = ChooseSizeDialogModel::ControlId;
    addGroup(QStringLiteral("Select a canvas size"), 7, 5, 186, 30);
    addEdit(Id::widthEdit, 15, 16, 36, 12);
    addLabel(0, QStringLiteral("x"), 55, 18, 8, 8);
    addEdit(Id::heightEdit, 65, 16, 36, 12);
    addLabel(Id::canvasMemoryLabel, QString(), 107, 18, 80, 8);
    addGroup(QStringLiteral("Selected size will result in:"), 7, 40, 186, 34);
    addLabel(Id::fieldOfViewLabel, QString(), 15, 51, 170, 8);
    addLabel(Id::totalMemoryLabel, QString(), 15, 61, 170, 8);
    addButton(Id::recalculateButton, QStringLiteral("Recalculate"), 7, 82, 60, 14);
    addButton(Id::okButton, QStringLiteral("OK"), 89, 82, 50, 14, true);
    addButton(Id::cancelButton, QStringLiteral("Cancel"), 143, 82, 50, 14);
    model_.initialise();
    finishLayout(200, 103);
}

void ChooseSizeDialog::editLostFocus(int id) {
    model_.editingFinished(id);
}

void ChooseSizeDialog::buttonPressed(int id) {
    endAs(model_.buttonClicked(id));
}
