#include "editor/dialogs/field_of_view_dialog.h"

#include <QLineEdit>
#include <QPushButton>

FieldOfViewDialog::FieldOfViewDialog(QWidget* parent, int proposedDegrees)
    : ResourceDialog(parent, QStringLiteral("GETFOV"), QStringLiteral("Vertical Field of View"), 8),
      controls_(*this), model_(controls_, proposedDegrees) {
    using Id = FieldOfViewDialogModel::ControlId;
    addLabel(0, QStringLiteral("This picture is a cylindrical panorama."), 7, 7, 166, 8);
    addLabel(0, QStringLiteral("Enter the vertical angle it covers:"), 7, 19, 166, 8);
    addEdit(Id::degreesEdit, 7, 33, 30, 12);
    addLabel(0,
             QStringLiteral("degrees (%1)").arg(QString::fromStdString(fieldOfViewDegreesRange())),
             41, 35, 80, 8);
    addButton(Id::okButton, QStringLiteral("OK"), 123, 49, 50, 14, true);
    finishLayout(180, 70);
    model_.initialise();
}

void FieldOfViewDialog::buttonPressed(int id) {
    endAs(model_.buttonClicked(id));
}
