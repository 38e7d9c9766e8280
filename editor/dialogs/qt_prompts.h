// Everything the engine and the document operations ask the user, as Qt dialogs: the file
// dialogs, "Vertical Field of View", "Halvoren: Choose size", "New Panorama", the wait
// cursor. Each dialog is modal and owned by the main window while that window is visible,
// by no window otherwise. Message boxes go through the message sink (qt_message_sink.h).
#pragma once

#include "editor/engine/editor_prompts.h"

#include <QPointer>
#include <QWidget>

class QtPrompts : public EditorPrompts {
public:
    // mainWindow may be none (no window yet, or none at all).
    explicit QtPrompts(QWidget* mainWindow = nullptr);

    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest& request) override;
    std::optional<int> askVerticalFieldOfView(int proposedDegrees) override;
    std::optional<IntSize> chooseCanvasSize(IntSize faceSize, IntSize proposed,
                                            IntSize& rememberedNewPanoramaSize) override;
    NewPanoramaChoice chooseNewPanorama(IntSize& rememberedNewPanoramaSize) override;
    void setBusy(bool busy) override;
    const void* owner() const override;

    // The dialogs of the editor's own commands, owned the same way.

    // "Resize Panorama" for faces of currentSize: the new size after OK, none after Cancel.
    std::optional<IntSize> askResizePanorama(IntSize currentSize);
    // "Halvoren Preferences", which stores what the user changed: 1045 after OK, else 1046.
    int showPreferences();
    // "About Halvoren": the id it ended with (1065: mail the support address).
    int showAbout();

    // The owner of a dialog or box now: the main window when it is visible, else none.
    QWidget* dialogOwner() const;

    // Runs the options dialog of a save type ("PCXOPTIONS"), owned by owner.
    static void runOptionsDialog(QWidget* owner, const std::string& optionsDialog);

private:
    QPointer<QWidget> mainWindow_;
};
