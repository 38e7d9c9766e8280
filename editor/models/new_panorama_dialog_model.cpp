#include "editor/models/new_panorama_dialog_model.h"

#include "editor/models/dialog_text.h"
#include "geometry/offered_sizes.h"
#include "platform/message_sink.h"

#include <string>

NewPanoramaDialogModel::NewPanoramaDialogModel(DialogControls& controls, IntSize& rememberedSize)
    : controls_(controls), remembered_(rememberedSize) {}

std::optional<IntSize> NewPanoramaDialogModel::parseSizeText(std::string_view text) {
    text = text.substr(0, dialogTextRoom);
    if (text.empty()) {
        return std::nullopt;
    }
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = text.size() - 1;
    while (at > 1 && isDigit(text[at - 1])) {
        --at;
    }
    const IntSize size{leadingInteger(text), leadingInteger(text.substr(at))};
    auto inRange = [](int side) {
        return side >= smallestOfferedFaceSide && side <= largestOfferedFaceSide;
    };
    if (!inRange(size.width) || !inRange(size.height)) {
        return std::nullopt;
    }
    return size;
}

bool NewPanoramaDialogModel::isSizeEntry(std::string_view text) {
    // "×" in UTF-8 is two bytes: the second is taken with the first.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (text.substr(at, 2) == "\u00d7") {
            ++at;
        } else if (!(c >= '0' && c <= '9') && c != 'x' && c != 'X' && c != ' ' && c != '\t') {
            return false;
        }
    }
    return text.find_first_of("0123456789") != std::string_view::npos;
}

void NewPanoramaDialogModel::takeEdit() {
    if (const std::optional<IntSize> size = parseSizeText(controls_.text(sizeEdit))) {
        remembered_ = *size;
    }
}

void NewPanoramaDialogModel::writeEdit() {
    controls_.setText(sizeEdit, formatText("%d x %d", remembered_.width, remembered_.height));
}

void NewPanoramaDialogModel::writeMemoryLabel() {
    controls_.setText(
        memoryLabel,
        formatText("x 6  =  %.1f MB", cubeMegabytes(remembered_.width, remembered_.height)));
}

void NewPanoramaDialogModel::initialise() {
    writeEdit();
    takeEdit();
    writeMemoryLabel();
    initialised_ = true;
}

void NewPanoramaDialogModel::editingFinished(int id) {
    if (!initialised_ || id != sizeEdit) {
        return;
    }
    // Left as typed, for New Empty to refuse.
    if (!isSizeEntry(controls_.text(sizeEdit))) {
        return;
    }
    controls_.setMarked(sizeEdit, false);
    takeEdit();
    writeEdit();
    writeMemoryLabel();
}

DialogOutcome NewPanoramaDialogModel::buttonClicked(int id) {
    if (!initialised_) {
        return DialogOutcome::Open;
    }
    switch (id) {
    case newEmptyButton:
        if (const std::string entry = controls_.text(sizeEdit); !isSizeEntry(entry)) {
            controls_.setMarked(sizeEdit, true);
            showModuleMessage("The size \"" + entry +
                                  "\" is not two numbers: type the width and the height in "
                                  "pixels, such as 1024 x 1024.",
                              MessageIcon::Warning);
            return DialogOutcome::Open;
        }
        controls_.setMarked(sizeEdit, false);
        choice_ = Choice::NewEmpty;
        return DialogOutcome::Accepted;
    case openTemplateButton:
        choice_ = Choice::OpenTemplate;
        return DialogOutcome::Accepted;
    case cancelButton:
        return DialogOutcome::Cancelled;
    default:
        return DialogOutcome::Open;
    }
}
