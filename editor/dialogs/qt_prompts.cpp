#include "editor/dialogs/qt_prompts.h"

#include "editor/dialogs/about_dialog.h"
#include "editor/dialogs/choose_size_dialog.h"
#include "editor/dialogs/field_of_view_dialog.h"
#include "editor/dialogs/new_panorama_dialog.h"
#include "editor/dialogs/panorama_file_dialog.h"
#include "editor/dialogs/pcx_options_dialog.h"
#include "editor/dialogs/preferences_dialog.h"
#include "editor/dialogs/resize_panorama_dialog.h"

#include <QApplication>

namespace {

// The normal cursor over a dialog, whatever the work that asks has set.
class NormalCursor {
public:
    NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;
};

} // namespace

QtPrompts::QtPrompts(QWidget* mainWindow) : mainWindow_(mainWindow) {}

QWidget* QtPrompts::dialogOwner() const {
    return mainWindow_ != nullptr && mainWindow_->isVisible() ? mainWindow_.data() : nullptr;
}

const void* QtPrompts::owner() const {
    return dialogOwner();
}

void QtPrompts::runOptionsDialog(QWidget* owner, const std::string& optionsDialog) {
    if (optionsDialog == PcxOptionsDialog::resourceName) {
        PcxOptionsDialog dialog(owner);
        dialog.exec();
    }
}

std::optional<FileDialogChoice> QtPrompts::chooseFileToOpen(const FileDialogRequest& request) {
    const NormalCursor cursor;
    return runPanoramaFileDialog(dialogOwner(), PanoramaFileDialog::Purpose::Open, request, {});
}

std::optional<FileDialogChoice> QtPrompts::chooseFileToSave(const FileDialogRequest& request) {
    const NormalCursor cursor;
    return runPanoramaFileDialog(dialogOwner(), PanoramaFileDialog::Purpose::Save, request,
                                 runOptionsDialog);
}

std::optional<int> QtPrompts::askVerticalFieldOfView(int proposedDegrees) {
    const NormalCursor cursor;
    FieldOfViewDialog dialog(dialogOwner(), proposedDegrees);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.degrees();
}

std::optional<IntSize> QtPrompts::chooseCanvasSize(IntSize faceSize, IntSize proposed,
                                                   IntSize& rememberedNewPanoramaSize) {
    const NormalCursor cursor;
    ChooseSizeDialog dialog(dialogOwner(), faceSize, proposed, rememberedNewPanoramaSize);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenSize();
}

EditorPrompts::NewPanoramaChoice QtPrompts::chooseNewPanorama(IntSize& rememberedNewPanoramaSize) {
    const NormalCursor cursor;
    NewPanoramaDialog dialog(dialogOwner(), rememberedNewPanoramaSize);
    if (dialog.exec() != QDialog::Accepted) {
        return NewPanoramaChoice::Cancel;
    }
    return dialog.choice() == NewPanoramaDialogModel::Choice::NewEmpty
               ? NewPanoramaChoice::NewEmpty
               : NewPanoramaChoice::OpenTemplate;
}

std::optional<IntSize> QtPrompts::askResizePanorama(IntSize currentSize) {
    const NormalCursor cursor;
    ResizePanoramaDialog dialog(dialogOwner(), currentSize);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.newSize();
}

int QtPrompts::showPreferences() {
    const NormalCursor cursor;
    PreferencesDialog dialog(dialogOwner());
    return dialog.exec();
}

int QtPrompts::showAbout() {
    const NormalCursor cursor;
    AboutDialog dialog(dialogOwner());
    return dialog.exec();
}

void QtPrompts::setBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}
