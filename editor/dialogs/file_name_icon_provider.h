// The icons and type names of the editor's file dialogs, found from the names of the files
// alone. Qt's own provider looks into a file whose name it does not know to find its type; in
// a folder such as /proc that read can wait for ever (/proc/kmsg), and it runs in the thread
// of the dialog, so the whole editor froze. Here no file is ever opened.
#pragma once

#include <QFileIconProvider>

class QFileDialog;

class FileNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// Makes the dialog use one such provider, shared by every dialog, and no custom folder icons
// (which are read from files in the folders).
void showFilesByNameOnly(QFileDialog& dialog);
