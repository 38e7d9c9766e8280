// "Halvoren Preferences" ("PREFSDIALOG"): the paint program, the paint program's plug-in
// folder, each with its browse dialog, and the turn of the shift plug-ins. The dialog ends
// with 1045 (OK) or 1046 (Cancel or closed).
#pragma once

#include "editor/dialogs/resource_dialog.h"
#include "editor/dialogs/widget_controls.h"
#include "editor/models/preferences_dialog_model.h"

class PreferencesDialog : public ResourceDialog {
public:
    explicit PreferencesDialog(QWidget* parent);

    // The dialog's ends, with the buttons' ids as its results.
    void accept() override;
    void reject() override;

protected:
    void buttonPressed(int id) override;

private:
    WidgetControls controls_;
    PreferencesDialogModel model_;
};
