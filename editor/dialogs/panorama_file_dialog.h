// The open and save dialogs of panoramas: Qt's own file dialog (not the desktop's), so that
// the save dialog can hold its "Options..." button and tests can drive both. The type list
// is the request's entries (the open dialog's between "All panoramas" and "All files"), the
// preselected entry and the initial folder are the request's; the save dialog proposes
// "Untitled" in the selected type's pattern.
#pragma once

#include "documents/document_prompts.h"

#include <QFileDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

class QPushButton;

// "VRML Background, PNG (*_FR.png)": one entry as a name filter.
QString nameFilter(const FileDialogEntry& entry);

class PanoramaFileDialog : public QFileDialog {
public:
    enum class Purpose { Open, Save };
    // Runs an entry's options dialog, owned by the widget given.
    using OptionsRunner = std::function<void(QWidget* owner, const std::string& optionsDialog)>;

    // Open: the chosen file need not exist. Save: no question before a file is replaced,
    // a read-only file refused, and the "Options..." button (id 1004, in the child
    // "SAVEASOPTIONS"), enabled while the selected entry has an options dialog.
    PanoramaFileDialog(QWidget* parent, Purpose purpose, const FileDialogRequest& request,
                       OptionsRunner runOptions = {});

    // The entry selected now; −1 for the open dialog's "All panoramas" and "All files".
    int selectedEntry() const;

    // The choice after the dialog was accepted.
    FileDialogChoice choice() const;

    void accept() override;

    // The text of the box that refuses a read-only file.
    static QString readOnlyText(const QString& fileName);

private:
    void entrySelected();

    Purpose purpose_;
    std::vector<FileDialogEntry> entries_;
    QStringList filters_;
    OptionsRunner runOptions_;
    QPushButton* optionsButton_ = nullptr;
    // The entry whose options "Options..." opens, as it was when last selected.
    int rememberedEntry_ = 0;
    // The name the save dialog proposed, replaced when the type changes.
    QString proposed_;
};

// Runs the dialog modally; none when the user cancelled.
std::optional<FileDialogChoice> runPanoramaFileDialog(QWidget* parent,
                                                      PanoramaFileDialog::Purpose purpose,
                                                      const FileDialogRequest& request,
                                                      PanoramaFileDialog::OptionsRunner runOptions);
