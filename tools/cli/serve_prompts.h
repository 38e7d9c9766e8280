// What halvoren-cli serve answers when the engine asks: the canvas size that the paint
// command names, and no to every dialog (file dialogs and the New Panorama dialog are
// cancelled, a cylinder keeps its default field of view). File errors are message events.
#pragma once

#include "editor/engine/editor_prompts.h"

#include <optional>

class ServePrompts : public EditorPrompts {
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

    // The size the next Choose size question is answered with; none cancels it.
    std::optional<IntSize> canvasSize;
};
