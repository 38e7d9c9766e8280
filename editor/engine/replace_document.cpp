#include "editor/engine/replace_document.h"

#include "base/angles.h"
#include "documents/ask_save_changes.h"
#include "documents/open_dialog.h"
#include "documents/templates.h"
#include "editor/engine/exchange_header.h"
#include "geometry/nominal_field_of_view.h"
#include "platform/message_sink.h"

#include <cstdio>
#include <optional>

namespace {

// The canvas size in the block, or 0 × 0 when it is not one that can be used.
IntSize blockCanvasSize(const IPCBlock& block) {
    ExchangeHeader header = readExchangeHeader(block);
    header.tile = {};
    if (!checkExchangeHeader(header).empty() || !canvasFitsInMemory(header.canvas)) {
        return {};
    }
    return header.canvas;
}

std::unique_ptr<PaintedSixImage> fromNewPanoramaDialog(EditorPrompts& prompts, IPCBlock& block,
                                                       IntSize& rememberedSize) {
    switch (prompts.chooseNewPanorama(rememberedSize)) {
    case EditorPrompts::NewPanoramaChoice::NewEmpty:
        block.applyPaint = 1;
        return std::make_unique<PaintedSixImage>(rememberedSize, rememberedSize);
    case EditorPrompts::NewPanoramaChoice::OpenTemplate: {
        block.applyPaint = 0;
        auto candidate = std::make_unique<PaintedSixImage>();
        try {
            if (openDialog(*candidate, prompts, true) == 0) {
                return candidate;
            }
        } catch (const ioException& error) {
            prompts.showFileError(error);
        }
        return nullptr;
    }
    case EditorPrompts::NewPanoramaChoice::Cancel:
        break;
    }
    return nullptr;
}

std::unique_ptr<PaintedSixImage> fromTemplateName(EditorPrompts& prompts, const IPCBlock& block) {
    const std::optional<std::string> name = templateNameOf(block);
    if (!name) {
        // Not a name at all: the same answer as for a template that is not there.
        char text[400];
        std::snprintf(text, sizeof text, couldNotOpenTemplateText,
                      std::string(block.templateName, templateNameRoom - 1).c_str());
        showModuleMessage(text);
        return nullptr;
    }
    return openTemplateByName(prompts, *name);
}

std::unique_ptr<PaintedSixImage> emptyCube(const IPCBlock& block) {
    const std::optional<std::int32_t> side = newFaceSizeOf(block);
    if (!side) {
        showModuleMessage("The plug-in asked for a panorama with faces of " +
                              std::to_string(block.newFaceSize) +
                              " pixels, which Halvoren cannot make.",
                          MessageIcon::Warning);
        return nullptr;
    }
    const IntSize size{*side, *side};
    return std::make_unique<PaintedSixImage>(size, size);
}

} // namespace

bool replaceDocument(std::unique_ptr<PaintedSixImage>& document, EditorWindow& window,
                     EditorPrompts& prompts, std::int32_t command, IPCChannel& channel,
                     IntSize& rememberedSize) {
    if (document && askSaveChanges(*document, prompts, MessageButtons::YesNoCancel) != 0) {
        return false; // the user keeps the current panorama
    }
    IPCBlock& block = channel.block();
    std::unique_ptr<PaintedSixImage> candidate;
    switch (command) {
    case cmdNewPanorama:
        candidate = fromNewPanoramaDialog(prompts, block, rememberedSize);
        break;
    case cmdOpenTemplate:
        candidate = fromTemplateName(prompts, block);
        break;
    case cmdNewEmpty:
        candidate = emptyCube(block);
        break;
    default:
        return false;
    }
    if (!candidate) {
        return false;
    }

    FieldOfView fov = document ? document->fieldOfView() : FieldOfView{};
    document.reset();
    if (fov.horizontal == 0.0f) {
        fov.horizontal = 90.0f * degreesToRadians;
    }
    if (fov.vertical == 0.0f) {
        fov.vertical = 75.0f * degreesToRadians;
    }
    document = std::move(candidate);
    const IntSize canvas = blockCanvasSize(block);
    if (channel.peerAlive()) {
        document->resetCanvas(canvas);
        document->setFieldOfView(calculateNominalFOV(*document, canvas));
    } else {
        // The new panorama keeps no field of view until a view is sent.
        window.resizeForView(calculateNominalSize(*document, fov));
    }
    if (block.applyPaint != 0) {
        window.setBusy(true);
        document->renderSentView(canvas);
        window.setBusy(false);
    }
    return true;
}
