#include "editor/dialogs/panorama_file_dialog.h"

#include "editor/dialogs/file_name_icon_provider.h"
#include "platform/message_sink.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

QString nameFilter(const FileDialogEntry& entry) {
    QStringList patterns = QString::fromStdString(entry.pattern).split(u';', Qt::SkipEmptyParts);
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(entry.description),
                                         patterns.join(u' '));
}

namespace {

QStringList patternsOf(const FileDialogEntry& entry) {
    return QString::fromStdString(entry.pattern).split(u';', Qt::SkipEmptyParts);
}

// "All panoramas (...)": every entry's patterns, once each.
QString allPanoramasFilter(const std::vector<FileDialogEntry>& entries) {
    QStringList patterns;
    for (const FileDialogEntry& entry : entries) {
        for (const QString& pattern : patternsOf(entry)) {
            if (!patterns.contains(pattern)) {
                patterns.push_back(pattern);
            }
        }
    }
    return QStringLiteral("All panoramas (%1)").arg(patterns.join(u' '));
}

const QString allFilesFilter = QStringLiteral("All files (*)");

// The name Save As proposes for a panorama of that entry: "Untitled" in its pattern.
QString proposedName(const FileDialogEntry& entry) {
    const QStringList patterns = patternsOf(entry);
    if (patterns.isEmpty() || !patterns.first().contains(u'*')) {
        return QStringLiteral("Untitled");
    }
    return QString(patterns.first()).replace(u'*', QStringLiteral("Untitled"));
}

} // namespace

PanoramaFileDialog::PanoramaFileDialog(QWidget* parent, Purpose purpose,
                                       const FileDialogRequest& request, OptionsRunner runOptions)
    : QFileDialog(parent), purpose_(purpose), entries_(request.entries),
      runOptions_(std::move(runOptions)) {
    const bool saving = purpose == Purpose::Save;
    setObjectName(saving ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    setWindowTitle(saving ? QStringLiteral("Save As") : QStringLiteral("Open"));
    setOption(QFileDialog::DontUseNativeDialog);
    showFilesByNameOnly(*this);
    setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite);
    for (const FileDialogEntry& entry : entries_) {
        filters_.push_back(nameFilter(entry));
    }
    if (saving) {
        setNameFilters(filters_);
    } else {
        // The panoramas of every type first, and any file last, around the types.
        setNameFilters(QStringList{allPanoramasFilter(entries_)} + filters_ +
                       QStringList{allFilesFilter});
    }
    // Without a folder of its own Qt starts where any file dialog last went, even one that was
    // cancelled there, and keeps that place from run to run: the working folder instead.
    setDirectory(request.initialFolder.empty() ? QDir::currentPath()
                                               : QString::fromStdString(request.initialFolder));
    if (saving) {
        auto* child = new QWidget(this);
        child->setObjectName(QStringLiteral("SAVEASOPTIONS"));
        auto* row = new QHBoxLayout(child);
        row->setContentsMargins(0, 0, 0, 0);
        optionsButton_ = new QPushButton(QStringLiteral("Options..."), child);
        optionsButton_->setObjectName(QStringLiteral("1004"));
        optionsButton_->setAutoDefault(false);
        row->addWidget(optionsButton_);
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            grid->addWidget(child, grid->rowCount(), grid->columnCount() - 1);
        }
        connect(optionsButton_, &QPushButton::clicked, this, [this, child] {
            if (runOptions_ && rememberedEntry_ >= 0 &&
                std::size_t(rememberedEntry_) < entries_.size()) {
                runOptions_(child, entries_[std::size_t(rememberedEntry_)].optionsDialog);
            }
        });
    }
    connect(this, &QFileDialog::filterSelected, this, [this] { entrySelected(); });
    // However the type list changes (the mouse, the keys), the button follows it.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        connect(types, &QComboBox::currentIndexChanged, this, [this] { entrySelected(); });
    }
    if (request.selectedEntry >= 0 && request.selectedEntry < filters_.size()) {
        selectNameFilter(filters_[request.selectedEntry]);
    }
    entrySelected();
    if (saving && !request.initialFile.empty()) {
        selectFile(QString::fromStdString(request.initialFile));
    } else if (saving && !entries_.empty()) {
        // A name to start from, which follows the type until the user types one.
        proposed_ = proposedName(entries_[std::size_t(selectedEntry())]);
        selectFile(proposed_);
        connect(this, &QFileDialog::filterSelected, this, [this] {
            const QStringList files = selectedFiles();
            const QString current =
                files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
            if (current.isEmpty() || current == proposed_) {
                proposed_ = proposedName(entries_[std::size_t(selectedEntry())]);
                selectFile(proposed_);
            }
        });
    }
}

int PanoramaFileDialog::selectedEntry() const {
    const qsizetype index = filters_.indexOf(selectedNameFilter());
    // "All panoramas" and "All files" name no type: the file's name tells it.
    if (index < 0) {
        return purpose_ == Purpose::Open ? -1 : 0;
    }
    return int(index);
}

void PanoramaFileDialog::entrySelected() {
    rememberedEntry_ = std::max(selectedEntry(), 0);
    if (optionsButton_ != nullptr) {
        optionsButton_->setEnabled(std::size_t(rememberedEntry_) < entries_.size() &&
                                   !entries_[std::size_t(rememberedEntry_)].optionsDialog.empty());
    }
}

FileDialogChoice PanoramaFileDialog::choice() const {
    const QStringList files = selectedFiles();
    return {files.isEmpty() ? std::string() : files.first().toStdString(), selectedEntry()};
}

QString PanoramaFileDialog::readOnlyText(const QString& fileName) {
    return QStringLiteral("%1\nThis file is set to read-only.\nTry again with a different file "
                          "name.")
        .arg(fileName);
}

void PanoramaFileDialog::accept() {
    if (purpose_ == Purpose::Save) {
        const QStringList files = selectedFiles();
        const QFileInfo file(files.isEmpty() ? QString() : files.first());
        if (file.exists() && file.isFile() && !file.isWritable()) {
            showMessage({.text = readOnlyText(file.filePath()).toStdString(),
                         .caption = windowTitle().toStdString(),
                         .icon = MessageIcon::Warning,
                         .owner = this});
            return;
        }
    }
    QFileDialog::accept();
}

std::optional<FileDialogChoice>
runPanoramaFileDialog(QWidget* parent, PanoramaFileDialog::Purpose purpose,
                      const FileDialogRequest& request,
                      PanoramaFileDialog::OptionsRunner runOptions) {
    PanoramaFileDialog dialog(parent, purpose, request, std::move(runOptions));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.choice();
}
