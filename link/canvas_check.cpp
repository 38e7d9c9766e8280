#include "link/canvas_check.h"

#include "link/canvas_mark.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cstring>

namespace {

// The payload starts at the fourth byte of the first row: the red byte of the second pixel.
constexpr std::size_t payloadStart = 3;
constexpr std::size_t longestName = templateNameRoom - 1;

std::size_t payloadRoom(const PixelRows& canvas) {
    return canvas.rowBytes() > payloadStart ? canvas.rowBytes() - payloadStart : 0;
}

} // namespace

CanvasCheck checkCanvas(const PixelRows& canvas, IPCBlock& block) noexcept {
    block.canvasKind = paintedCanvas;
    if (!canvas.valid()) {
        return CanvasCheck::Mismatch;
    }
    if (hasCanvasMark(canvas, canvasMark(block.heading, block.pitch))) {
        return CanvasCheck::Marked;
    }
    const std::uint32_t tag = pixelNumber(canvas, 0, 0);
    const std::uint8_t* payload = canvas.row(0) + payloadStart;
    const std::size_t room = payloadRoom(canvas);
    if (tag == templateCanvasTag) {
        const std::size_t limit = std::min(room, longestName);
        const void* end = std::memchr(payload, '\0', limit);
        const std::size_t length =
            end != nullptr ? std::size_t(static_cast<const std::uint8_t*>(end) - payload) : limit;
        std::memset(block.templateName, 0, templateNameRoom);
        std::memcpy(block.templateName, payload, length);
        block.command = cmdOpenTemplate;
        block.canvasKind = commandCanvas;
        return CanvasCheck::OpenTemplate;
    }
    if (tag == newPanoramaCanvasTag) {
        // A canvas one pixel wide has no payload: its size 0 is refused by the editor.
        block.newFaceSize = room >= 2 ? std::int32_t(payload[0] | payload[1] << 8) : 0;
        block.command = cmdNewEmpty;
        block.canvasKind = commandCanvas;
        return CanvasCheck::NewEmpty;
    }
    return CanvasCheck::Mismatch;
}

bool applyMismatchAnswer(int answer, IPCBlock& block) noexcept {
    switch (answer) {
    case mismatchCancel:
        return false;
    case mismatchIgnorePaint:
        block.applyPaint = 0;
        return true;
    case mismatchNotShown:
        try {
            // No system call failed: the host had no dialog to offer or its dialog refused.
            reportFailure("WATERMARKMISMATCH dialog", mismatchNotShownCause);
        } catch (...) {
        }
        return true;
    default:
        return true;
    }
}

bool makeTemplateCommandCanvas(const PixelRows& canvas, std::string_view name) noexcept {
    if (!canvas.valid() || name.size() > longestName || name.size() > payloadRoom(canvas)) {
        return false;
    }
    setPixelNumber(canvas, 0, 0, templateCanvasTag);
    std::uint8_t* payload = canvas.row(0) + payloadStart;
    std::memcpy(payload, name.data(), name.size());
    if (name.size() < payloadRoom(canvas)) {
        payload[name.size()] = 0;
    }
    return true;
}

bool makeNewPanoramaCommandCanvas(const PixelRows& canvas, std::uint16_t faceSize) noexcept {
    if (!canvas.valid() || payloadRoom(canvas) < 2) {
        return false;
    }
    setPixelNumber(canvas, 0, 0, newPanoramaCanvasTag);
    std::uint8_t* payload = canvas.row(0) + payloadStart;
    payload[0] = std::uint8_t(faceSize);
    payload[1] = std::uint8_t(faceSize >> 8);
    return true;
}
