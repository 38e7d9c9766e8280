// "Vertical Field of View" ("GETFOV"): the vertical angle of a cylindrical picture being
// opened, in whole degrees. OK accepts 1 … 179 (else a box, and the dialog stays open);
// there is no Cancel, closing the dialog keeps the caller's default.
#pragma once

#include "editor/dialogs/resource_dialog.h"
#include "editor/dialogs/widget_controls.h"
#include "editor/models/field_of_view_dialog_model.h"

class FieldOfViewDialog : public ResourceDialog {
public:
    FieldOfViewDialog(QWidget* parent, int proposedDegrees);

    // The degrees after OK (the proposal otherwise).
    int degrees() const { return model_.degrees(); }

protected:
    void buttonPressed(int id) override;

private:
    WidgetControls controls_;
    FieldOfViewDialogModel model_;
};
