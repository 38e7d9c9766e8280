// What the engine asks the user, on top of what the document operations ask: the canvas
// size for Paint this view and the New Panorama choice. The editor answers with its dialogs
// (whose logic is ChooseSizeDialogModel and NewPanoramaDialogModel), halvoren-cli serve and
// the tests with scripted answers.
#pragma once

#include "base/int_size.h"
#include "documents/document_prompts.h"

#include <optional>

class EditorPrompts : public DocumentPrompts {
public:
    // The "Halvoren: Choose size" dialog for a panorama of faceSize, proposing a canvas
    // size; the chosen size after OK, none after Cancel. Opening it sets the remembered
    // new-panorama size to faceSize.
    virtual std::optional<IntSize> chooseCanvasSize(IntSize faceSize, IntSize proposed,
                                                    IntSize& rememberedNewPanoramaSize) = 0;

    // The New Panorama dialog, which proposes and edits the remembered size.
    enum class NewPanoramaChoice { NewEmpty, OpenTemplate, Cancel };
    virtual NewPanoramaChoice chooseNewPanorama(IntSize& rememberedNewPanoramaSize) = 0;
};
