#include "editor/models/new_panorama_dialog_model.h"

#include "editor/models/dialog_text.h"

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
    auto inRange = [](int side) { return side >= smallestSide && side <= largestSide; };
    if (!inRange(size.width) || !inRange(size.height)) {
        return std::nullopt;
    }
    return size;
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
