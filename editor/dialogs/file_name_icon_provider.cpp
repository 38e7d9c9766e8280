#include "editor/dialogs/file_name_icon_provider.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The type a regular file's name gives it; the file itself is not read.
QMimeType typeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

} // namespace

QIcon FileNameIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir()) {
        return icon(QAbstractFileIconProvider::Folder);
    }
    const QIcon plain = icon(QAbstractFileIconProvider::File);
    if (!info.isFile()) {
        // A pipe, a device or a socket: nothing to be learnt from it without waiting on it.
        return plain;
    }
    const QMimeType type = typeByName(info);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), plain));
}

QString FileNameIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile()) {
        // Folders, drives and special files are told apart without reading them.
        return QFileIconProvider::type(info);
    }
    const QMimeType type = typeByName(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

void showFilesByNameOnly(QFileDialog& dialog) {
    // Dialogs hand it to their models' threads, which may outlive a dialog briefly: it lives
    // as long as the program.
    static FileNameIconProvider provider;
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&provider);
}
