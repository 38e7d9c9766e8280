#include "editor/dialogs/resize_panorama_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

ResizePanoramaDialog::ResizePanoramaDialog(QWidget* parent, IntSize currentSize,
                                           ResizePanoramaDialogModel::MemoryQuery memory)
    : ResourceDialog(parent, QStringLiteral("RESAMPLE"), QStringLiteral("Resize Panorama"), 8),
      controls_(*this), model_(controls_, currentSize, std::move(memory)) {
    using Id = ResizePanoramaDialogModel::ControlId;
    const QString cubic = QStringLiteral("Size of cubic images:");
    const QString spherical = QStringLiteral("If saved as spherical:");
    addGroup(QStringLiteral("Current Size"), 7, 5, 234, 40);
    addLabel(0, cubic, 15, 16, 76, 8);
    addLabel(Id::currentSizeLabel, QString(), 93, 16, 88, 8);
    addLabel(Id::currentMemoryLabel, QString(), 185, 16, 50, 8);
    addLabel(0, spherical, 15, 29, 76, 8);
    addLabel(Id::currentSphereLabel, QString(), 93, 29, 88, 8);
    addLabel(Id::currentSphereMemoryLabel, QString(), 185, 29, 50, 8);
    addGroup(QStringLiteral("New Size"), 7, 50, 234, 58);
    addLabel(0, cubic, 15, 63, 76, 8);
    addEdit(Id::newWidthEdit, 93, 61, 30, 12);
    addLabel(0, QStringLiteral("x"), 126, 63, 6, 8);
    addEdit(Id::newHeightEdit, 135, 61, 30, 12);
    addLabel(0, QStringLiteral("x 6  ="), 168, 63, 22, 8);
    addLabel(Id::newMemoryLabel, QString(), 192, 63, 46, 8);
    addLabel(0, spherical, 15, 78, 76, 8);
    addLabel(Id::newSphereLabel, QString(), 93, 78, 88, 8);
    addLabel(Id::newSphereMemoryLabel, QString(), 185, 78, 50, 8);
    addCheck(Id::constrainCheck, QStringLiteral("Constrain Proportions:"), 15, 92, 100, 10);
    addButton(Id::okButton, QStringLiteral("&OK"), 132, 114, 50, 14, true);
    addButton(Id::cancelButton, QStringLiteral("&Cancel"), 191, 114, 50, 14);
    model_.initialise();
    finishLayout(248, 135);
}

void ResizePanoramaDialog::editLostFocus(int id) {
    model_.editingFinished(id);
}

void ResizePanoramaDialog::buttonPressed(int id) {
    endAs(model_.buttonClicked(id));
}
