#include "editor/dialogs/existing_file_dialog.h"

#include "editor/dialogs/file_name_icon_provider.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace {

// Hides the files that cannot be run while a "programs" filter is selected.
class ProgramFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setProgramsOnly(bool programsOnly) {
        if (programsOnly_ != programsOnly) {
            programsOnly_ = programsOnly;
            invalidateFilter();
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!programsOnly_ || files == nullptr) {
            return true;
        }
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || files->fileInfo(index).isExecutable();
    }

private:
    bool programsOnly_ = false;
};

QString filterText(const FileFilter& filter) {
    return QStringLiteral("%1 (%2)").arg(filter.name, filter.patterns.join(u' '));
}

} // namespace

std::optional<QString> chooseExistingFile(QWidget* owner, const QString& title,
                                          const std::vector<FileFilter>& filters,
                                          const QString& currentPath) {
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("ExistingFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    showFilesByNameOnly(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    for (const FileFilter& filter : filters) {
        names.push_back(filterText(filter));
    }
    dialog.setNameFilters(names);
    auto* programs = new ProgramFilter(&dialog);
    dialog.setProxyModel(programs);
    const auto filterChosen = [&](const QString& name) {
        const qsizetype index = names.indexOf(name);
        programs->setProgramsOnly(index >= 0 && filters[std::size_t(index)].programsOnly);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, filterChosen);
    filterChosen(dialog.selectedNameFilter());
    if (!currentPath.isEmpty()) {
        const QFileInfo current(currentPath);
        dialog.setDirectory(current.path());
        dialog.selectFile(current.fileName());
    } else {
        // Not where some other dialog last went (Qt keeps that place from run to run).
        dialog.setDirectory(QDir::currentPath());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

std::optional<QString> chooseFolder(QWidget* owner, const QString& title,
                                    const QString& currentFolder) {
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    showFilesByNameOnly(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!currentFolder.isEmpty()) {
        // The folder selected in its parent, ready to be taken again.
        const QFileInfo current(QDir::cleanPath(currentFolder));
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    } else {
        dialog.setDirectory(QDir::currentPath());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}
