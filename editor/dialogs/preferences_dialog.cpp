#include "editor/dialogs/preferences_dialog.h"

#include "editor/dialogs/existing_file_dialog.h"

#include <QLineEdit>

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : ResourceDialog(parent, QStringLiteral("PREFSDIALOG"), QStringLiteral("Halvoren Preferences"),
                     10),
      controls_(*this), model_(controls_) {
    using Id = PreferencesDialogModel::ControlId;
    addGroup(QStringLiteral("Paint Program"), 7, 9, 173, 27);
    addEdit(Id::paintProgramEdit, 9, 19, 137, 12);
    addButton(Id::paintProgramBrowse, QStringLiteral("Browse"), 149, 18, 28, 14);
    addGroup(QStringLiteral("Plugin Path"), 7, 41, 173, 27);
    addEdit(Id::pluginFolderEdit, 9, 51, 137, 12);
    addButton(Id::pluginFolderBrowse, QStringLiteral("Browse"), 149, 50, 28, 14);
    addGroup(QStringLiteral("Plugin Left/Right/Up/Down Rotation"), 7, 72, 173, 24);
    addEdit(Id::shiftEdit, 13, 81, 14, 13);
    addLabel(0, QStringLiteral("degrees"), 28, 83, 40, 8);
    addButton(Id::okButton, QStringLiteral("&OK"), 7, 100, 50, 14, true);
    addButton(Id::cancelButton, QStringLiteral("&Cancel"), 64, 100, 50, 14);
    model_.initialise();
    finishLayout(187, 119);
}

void PreferencesDialog::buttonPressed(int id) {
    using Id = PreferencesDialogModel::ControlId;
    if (id == Id::paintProgramBrowse) {
        auto* edit = qobject_cast<QLineEdit*>(control(Id::paintProgramEdit));
        if (const std::optional<QString> chosen =
                chooseExistingFile(this, QStringLiteral("Select Paint Program"),
                                   {{QStringLiteral("Programs"), {QStringLiteral("*")}, true},
                                    {QStringLiteral("All Files"), {QStringLiteral("*")}}},
                                   edit->text())) {
            edit->setText(*chosen);
        }
        return;
    }
    if (id == Id::pluginFolderBrowse) {
        auto* edit = qobject_cast<QLineEdit*>(control(Id::pluginFolderEdit));
        if (const std::optional<QString> chosen =
                chooseFolder(this, QStringLiteral("Select Plugin Path"), edit->text())) {
            edit->setText(*chosen);
        }
        return;
    }
    if (model_.buttonClicked(id) != DialogOutcome::Open) {
        done(id);
    }
}

void PreferencesDialog::reject() {
    done(PreferencesDialogModel::cancelButton);
}
