#include "editor/dialogs/new_panorama_dialog.h"

NewPanoramaDialog::NewPanoramaDialog(QWidget* parent, IntSize& rememberedSize)
    : ResourceDialog(parent, QStringLiteral("NEWDIALOG"), QStringLiteral("New Panorama"), 8),
      controls_(*this), model_(controls_, rememberedSize) {
    using Id = NewPanoramaDialogModel::ControlId;
    addGroup(QStringLiteral("Create empty"), 7, 5, 186, 30);
    addLabel(0, QStringLiteral("Panorama Size:"), 15, 18, 54, 8);
    addEdit(Id::sizeEdit, 70, 16, 50, 12);
    addLabel(Id::memoryLabel, QString(), 124, 18, 65, 8);
    addButton(Id::newEmptyButton, QStringLiteral("&New, Empty Panorama"), 7, 42, 90, 14, true);
    addButton(Id::openTemplateButton, QStringLiteral("Open &Template..."), 103, 42, 90, 14);
    addButton(Id::cancelButton, QStringLiteral("&Cancel"), 143, 62, 50, 14);
    model_.initialise();
    finishLayout(200, 83);
}

void NewPanoramaDialog::editLostFocus(int id) {
    model_.editingFinished(id);
}

void NewPanoramaDialog::buttonPressed(int id) {
    endAs(model_.buttonClicked(id));
}
