// "New Panorama" ("NEWDIALOG"): an empty panorama of the size typed, a template, or
// nothing. Closing the dialog counts as Cancel.
#pragma once

#include "editor/dialogs/resource_dialog.h"
#include "editor/dialogs/widget_controls.h"
#include "editor/models/new_panorama_dialog_model.h"

class NewPanoramaDialog : public ResourceDialog {
public:
    // rememberedSize is proposed and takes every accepted entry.
    NewPanoramaDialog(QWidget* parent, IntSize& rememberedSize);

    // After the dialog was accepted: which button accepted it.
    NewPanoramaDialogModel::Choice choice() const { return model_.choice(); }

protected:
    void editLostFocus(int id) override;
    void buttonPressed(int id) override;

private:
    WidgetControls controls_;
    NewPanoramaDialogModel model_;
};
