// Prompts for a run without a user (halvoren-cli serve, benchmarks, tests): every question is
// declined. The file dialogs and the New Panorama dialog are cancelled, a cylinder keeps its
// proposed field of view, and the Choose size dialog is answered with canvasSize (none
// cancels it), which like the dialog sets the remembered new-panorama size to the face size.
// File errors go to the module's message box.
#pragma once

#include "editor/engine/editor_prompts.h"

#include <optional>

class DecliningPrompts : public EditorPrompts {
public:
    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<int> askVerticalFieldOfView(int) override { return std::nullopt; }
    std::optional<IntSize> chooseCanvasSize(IntSize faceSize, IntSize,
                                            IntSize& rememberedSize) override {
        rememberedSize = faceSize;
        return canvasSize;
    }
    NewPanoramaChoice chooseNewPanorama(IntSize&) override { return NewPanoramaChoice::Cancel; }

    // The size the next Choose size question is answered with.
    std::optional<IntSize> canvasSize;
};
