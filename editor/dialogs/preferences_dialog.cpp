#include "editor/dialogs/preferences_dialog.h"

#include "editor/dialogs/existing_file_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : ResourceDialog(parent, QStringLiteral("PREFSDIALOG"), QStringLiteral("Halvoren Preferences"),
                     10),
      controls_(*this), model_(controls_) {
    using Id = PreferencesDialogModel::ControlId;
    addGroup(QStringLiteral("Paint Program"), 7, 9, 173, 27);
    // The path's edit is the line of a combo box that offers the paint programs found; the
    // box has the edit's id, as the control that takes the focus.
    QLineEdit* programEdit = addEdit(Id::paintProgramEdit, 9, 19, 137, 12);
    auto* programs = new QComboBox;
    programs->setEditable(true);
    programs->setLineEdit(programEdit);
    programs->setInsertPolicy(QComboBox::NoInsert);
    programs->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    place(programs, Id::paintProgramEdit, 9, 18, 137, 14);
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
    // The list's rows show each program's name and path; the edit keeps the text it shows.
    const QString shown = programEdit->text();
    for (const PaintProgramChoice& choice : model_.paintPrograms()) {
        programs->addItem(QString::fromStdString(choice.name + " (" + choice.program + ")"));
    }
    // The list as wide as its rows, which the field may be narrower than.
    programs->view()->setMinimumWidth(programs->view()->sizeHintForColumn(0) +
                                      programs->view()->verticalScrollBar()->sizeHint().width());
    programs->setCurrentIndex(-1);
    programEdit->setText(shown);
    connect(programs, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) {
            model_.choosePaintProgram(std::size_t(index));
        }
    });
    finishLayout(187, 119);
}

void PreferencesDialog::buttonPressed(int id) {
    using Id = PreferencesDialogModel::ControlId;
    if (id == Id::paintProgramBrowse) {
        auto* edit = findChild<QLineEdit*>(QString::number(Id::paintProgramEdit));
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
    endAs(model_.buttonClicked(id));
}

void PreferencesDialog::accept() {
    done(PreferencesDialogModel::okButton);
}

void PreferencesDialog::reject() {
    done(PreferencesDialogModel::cancelButton);
}
