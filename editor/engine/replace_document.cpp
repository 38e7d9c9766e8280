#include "editor/engine/replace_document.h"

#include "base/busy_cursor.h"
#include "documents/ask_save_changes.h"
#include "documents/open_dialog.h"
#include "documents/templates.h"
#include "editor/engine/block_snapshot.h"
#include "geometry/nominal_resolution.h"
#include "link/block_validation.h"

#include <string>

namespace {

// The candidate of the New Panorama dialog, and whether its paint is to be applied.
std::unique_ptr<PaintedSixImage> fromNewPanoramaDialog(EditorPrompts& prompts,
                                                       IntSize& rememberedSize, bool& applyPaint) {
    switch (prompts.chooseNewPanorama(rememberedSize)) {
    case EditorPrompts::NewPanoramaChoice::NewEmpty:
        applyPaint = true;
        return std::make_unique<PaintedSixImage>(rememberedSize, rememberedSize);
    case EditorPrompts::NewPanoramaChoice::OpenTemplate: {
        applyPaint = false;
        auto candidate = std::make_unique<PaintedSixImage>();
        try {
            if (openDialog(*candidate, prompts, true) == OpenOutcome::Opened) {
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

std::unique_ptr<PaintedSixImage> emptyCube(const IPCBlock& header) {
    if (checkNewFaceSize(header) != nullptr) {
        return nullptr; // the caller has refused the exchange already
    }
    const IntSize size{header.newFaceSize, header.newFaceSize};
    return std::make_unique<PaintedSixImage>(size, size);
}

} // namespace

bool replaceDocument(const PanoramaPlace& place, std::int32_t command, const IPCBlock& header,
                     IntSize& rememberedSize) {
    std::unique_ptr<PaintedSixImage>& document = place.document;
    EditorPrompts& prompts = place.prompts;
    if (document && askSaveChanges(*document, prompts, MessageButtons::YesNoCancel) ==
                        SaveChangesOutcome::Cancelled) {
        return false; // the user keeps the current panorama
    }
    bool applyPaint = header.applyPaint != 0;
    std::unique_ptr<PaintedSixImage> candidate;
    switch (command) {
    case cmdNewPanorama:
        candidate = fromNewPanoramaDialog(prompts, rememberedSize, applyPaint);
        place.channel.block().applyPaint = applyPaint ? 1 : 0;
        break;
    case cmdOpenTemplate:
        // A name that is not a bare file name is refused there, as a missing template is.
        candidate = openTemplateByName(prompts, std::string(templateName(header)));
        break;
    case cmdNewEmpty:
        candidate = emptyCube(header);
        break;
    default:
        return false;
    }
    if (!candidate) {
        return false;
    }
    installDocument(place, std::move(candidate), header, applyPaint);
    return true;
}

void installDocument(const PanoramaPlace& place, std::unique_ptr<PaintedSixImage> candidate,
                     const IPCBlock& header, bool applyPaint) {
    std::unique_ptr<PaintedSixImage>& document = place.document;
    FieldOfView fov = document ? document->fieldOfView() : FieldOfView{};
    document.reset();
    if (fov.horizontal == 0.0f) {
        fov.horizontal = defaultFieldOfView.horizontal;
    }
    if (fov.vertical == 0.0f) {
        fov.vertical = defaultFieldOfView.vertical;
    }
    document = std::move(candidate);
    const IntSize canvas =
        checkCanvasToSend(header) == nullptr ? blockCanvasSize(header) : IntSize{};
    if (place.channel.peerAlive()) {
        document->resetCanvas(canvas);
        document->setFieldOfView(calculateNominalFOV(*document, canvas));
    } else {
        // The new panorama keeps no field of view until a view is sent.
        place.window.resizeForView(calculateNominalSize(*document, fov));
    }
    if (applyPaint) {
        const BusyCursor busy(place.window);
        document->renderSentView(canvas);
    }
}
