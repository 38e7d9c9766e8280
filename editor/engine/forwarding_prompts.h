// Prompts that hand every question to other prompts, for the engine's prompts that change one
// or two answers on the way: the choice of the Open dialog recorded, the exposure of a save.
#pragma once

#include "editor/engine/editor_prompts.h"

class ForwardingPrompts : public EditorPrompts {
public:
    explicit ForwardingPrompts(EditorPrompts& prompts) : prompts_(prompts) {}

    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest& request) override {
        return prompts_.chooseFileToOpen(request);
    }
    std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest& request) override {
        return prompts_.chooseFileToSave(request);
    }
    std::optional<int> askVerticalFieldOfView(int proposed) override {
        return prompts_.askVerticalFieldOfView(proposed);
    }
    void showFileError(const ioException& error) override { prompts_.showFileError(error); }
    void setBusy(bool busy) override { prompts_.setBusy(busy); }
    void progress(int done, int total) override { prompts_.progress(done, total); }
    void pictureRead(const PictureOutcome& outcome) override { prompts_.pictureRead(outcome); }
    void tell(const std::string& text) override { prompts_.tell(text); }
    SaveOptions saveOptions() const override { return prompts_.saveOptions(); }
    const void* owner() const override { return prompts_.owner(); }
    std::optional<IntSize> chooseCanvasSize(IntSize faceSize, IntSize proposed,
                                            IntSize& rememberedNewPanoramaSize) override {
        return prompts_.chooseCanvasSize(faceSize, proposed, rememberedNewPanoramaSize);
    }
    NewPanoramaChoice chooseNewPanorama(IntSize& rememberedNewPanoramaSize) override {
        return prompts_.chooseNewPanorama(rememberedNewPanoramaSize);
    }

private:
    EditorPrompts& prompts_;
};
