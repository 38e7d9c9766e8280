// The dialog that picks an existing file: a colour map for the PCX options, the paint program
// for the Preferences. It starts in the folder of the current path with that path as the
// file name; the file and its folder must exist.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

struct FileFilter {
    QString name;
    QStringList patterns;
    // Lists only the files the user may run (besides folders).
    bool programsOnly = false;
};

// The chosen file; none when the user cancelled. The dialog's objectName is
// "ExistingFileDialog".
std::optional<QString> chooseExistingFile(QWidget* owner, const QString& title,
                                          const std::vector<FileFilter>& filters,
                                          const QString& currentPath);

// A folder chooser that starts at the current folder when there is one; the dialog's
// objectName is "FolderDialog".
std::optional<QString> chooseFolder(QWidget* owner, const QString& title,
                                    const QString& currentFolder);
