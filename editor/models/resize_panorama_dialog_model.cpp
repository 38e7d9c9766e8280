#include "editor/models/resize_panorama_dialog_model.h"

#include "editor/models/dialog_text.h"
#include "editor/models/number_fields.h"
#include "platform/message_sink.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// A sum that stops at the largest value instead of wrapping round.
constexpr std::uint64_t sumSaturated(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

int clampToInt(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// ⌊√n⌋ without the rounding of a double square root near perfect squares.
std::uint64_t integerSquareRoot(std::uint64_t n) {
    std::uint64_t root = std::uint64_t(std::sqrt(double(n)));
    while (root > 0 && root * root > n) {
        --root;
    }
    while ((root + 1) * (root + 1) <= n) {
        ++root;
    }
    return root;
}

constexpr std::uint64_t bytesPerFacePixel = 18; // six faces of three bytes

} // namespace

ResizePanoramaDialogModel::ResizePanoramaDialogModel(DialogControls& controls, IntSize currentSize,
                                                     MemoryQuery memory)
    : controls_(controls), current_(currentSize), new_(currentSize), memory_(std::move(memory)) {}

double ResizePanoramaDialogModel::sphereMegabytes(int faceWidth) {
    return megabytes(4.0 * faceWidth * (2.0 * faceWidth) * 3.0);
}

void ResizePanoramaDialogModel::initialise() {
    controls_.setText(currentSizeLabel,
                      formatText("%d x %d x 6  =", current_.width, current_.height));
    controls_.setText(currentMemoryLabel,
                      formatText("%.1f MB", cubeMegabytes(current_.width, current_.height)));
    controls_.setText(currentSphereLabel,
                      formatText("%lld x %lld  =", 4LL * current_.width, 2LL * current_.width));
    controls_.setText(currentSphereMemoryLabel,
                      formatText("%.1f MB", sphereMegabytes(current_.width)));
    writeNewLabels(false);
    controls_.setText(newWidthEdit, formatText("%d", new_.width));
    controls_.setText(newHeightEdit, formatText("%d", new_.height));
    controls_.setChecked(constrainCheck, true);
}

void ResizePanoramaDialogModel::writeNewLabels(bool afterEdit) {
    controls_.setText(newMemoryLabel,
                      formatText("%.1f MB", cubeMegabytes(new_.width, new_.height)));
    // After an edit the spherical size is spelt with other spacing than at the start.
    // In 64 bits: the width of an edit may be any int.
    const long long sphereWidth = 4LL * new_.width, sphereHeight = 2LL * new_.width;
    controls_.setText(newSphereLabel,
                      afterEdit ? formatText("%lld x %lld = ", sphereWidth, sphereHeight)
                                : formatText("%lld x %lld  =", sphereWidth, sphereHeight));
    controls_.setText(newSphereMemoryLabel, formatText("%.1f MB", sphereMegabytes(new_.width)));
}

void ResizePanoramaDialogModel::editingFinished(int id) {
    if (id != newWidthEdit && id != newHeightEdit) {
        otherNotification();
        return;
    }
    if (busy_) {
        return;
    }
    // An entry that is not a number is not taken: OK says what is wrong with it.
    const std::string entry = controls_.text(id);
    if (!isNumberEntry(entry)) {
        return;
    }
    controls_.setMarked(id, false);
    busy_ = true;
    const int value = leadingInteger(entry);
    if (id == newWidthEdit) {
        new_.width = value;
    } else {
        new_.height = value;
    }
    if (controls_.isChecked(constrainCheck)) {
        // The other dimension follows the current proportions, in integer arithmetic.
        if (id == newWidthEdit && current_.width != 0) {
            new_.height = clampToInt(std::int64_t(current_.height) * value / current_.width);
            controls_.setText(newHeightEdit, formatText("%d", new_.height));
        } else if (id == newHeightEdit && current_.height != 0) {
            new_.width = clampToInt(std::int64_t(current_.width) * value / current_.height);
            controls_.setText(newWidthEdit, formatText("%d", new_.width));
        }
    }
    writeNewLabels(true);
    busy_ = false;
}

bool ResizePanoramaDialogModel::fitsInMemory() const {
    if (new_.width <= 0 || new_.height <= 0) {
        return false;
    }
    const std::optional<AvailableMemory> memory = memory_ ? memory_() : std::nullopt;
    if (!memory) {
        return true; // nothing to test against
    }
    // 64-bit arithmetic: the product of two large sides must not wrap into a small number.
    const std::uint64_t needed =
        std::uint64_t(new_.width) * std::uint64_t(new_.height) * bytesPerFacePixel;
    return sumSaturated(memory->physical, memory->pageFile / 2) >= needed;
}

int ResizePanoramaDialogModel::largestSquareSide() const {
    const std::optional<AvailableMemory> memory = memory_ ? memory_() : std::nullopt;
    if (!memory) {
        return std::max(current_.width, 1);
    }
    // Keep 2 MB for everything else.
    constexpr std::uint64_t reserve = 2097152;
    const std::uint64_t usable = sumSaturated(memory->pageFile / 2, memory->physical);
    const std::uint64_t n = usable > reserve ? (usable - reserve) / bytesPerFacePixel : 0;
    return int(std::clamp<std::uint64_t>(integerSquareRoot(n), 1, INT_MAX));
}

DialogOutcome ResizePanoramaDialogModel::buttonClicked(int id) {
    if (id == cancelButton) {
        return DialogOutcome::Cancelled;
    }
    if (id != okButton) {
        otherNotification();
        return DialogOutcome::Open;
    }
    const NumberField fields[] = {{newWidthEdit, "new width", formatText("%d", current_.width)},
                                  {newHeightEdit, "new height", formatText("%d", current_.height)}};
    if (!numberFieldsAccepted(controls_, fields)) {
        return DialogOutcome::Open;
    }
    const std::string width = controls_.text(newWidthEdit);
    const std::string height = controls_.text(newHeightEdit);
    new_.width = leadingInteger(width);
    new_.height = leadingInteger(height);
    if (fitsInMemory()) {
        return DialogOutcome::Accepted;
    }
    const int side = largestSquareSide();
    new_ = {side, side};
    initialise();
    showModuleMessage("Insufficient memory; size reset");
    return DialogOutcome::Open;
}
