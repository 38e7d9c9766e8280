#include "editor/engine/block_snapshot.h"

#include "geometry/offered_sizes.h"
#include "link/block_validation.h"
#include "platform/available_memory.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr const char* canvasTooLargeText =
    "Halvoren received a canvas larger than the memory left; command cancelled.";
constexpr const char* badAngleText = "Halvoren received a bad view angle; command cancelled.";

// The link's limits of a canvas are the Choose size dialog's sides.
static_assert(smallestEditorCanvasSide == smallestOfferedCanvasSide &&
              largestEditorCanvasSide == largestOfferedCanvasSide);

} // namespace

BlockSnapshot::BlockSnapshot() : copy_(std::make_unique<IPCBlock>()) {}

const IPCBlock& BlockSnapshot::take(const IPCBlock& block) {
    // The block is plain bytes laid out as the link speaks them; only the header is copied.
    std::memcpy(static_cast<void*>(copy_.get()), &block, offsetof(IPCBlock, pixels));
    return *copy_;
}

const char* checkReceivedStep(const IPCBlock& header, IntSize currentCanvas) {
    if (const char* text = checkTile(header)) {
        return text;
    }
    if (!canvasWithinEditorLimits(blockCanvasSize(header))) {
        return badCanvasSizeText;
    }
    if (header.command == cmdNewEmpty) {
        if (const char* text = checkNewFaceSize(header)) {
            return text;
        }
    }
    if (!std::isfinite(header.heading) || !std::isfinite(header.pitch) ||
        (header.command == cmdShift &&
         (!std::isfinite(header.headingMultiplier) || !std::isfinite(header.pitchMultiplier)))) {
        return badAngleText;
    }
    // The memory is looked at when the canvas changes, not for every tile.
    const IntSize canvas = blockCanvasSize(header);
    return canvas == currentCanvas || canvasFitsInMemory(canvas) ? nullptr : canvasTooLargeText;
}

const char* checkCanvasToSend(const IPCBlock& header) {
    if (const char* text = checkCanvasSize(header)) {
        return text;
    }
    if (!canvasWithinEditorLimits(blockCanvasSize(header))) {
        return badCanvasSizeText;
    }
    return canvasFitsInMemory(blockCanvasSize(header)) ? nullptr : canvasTooLargeText;
}

const char* checkShiftedView(float heading, float pitch) {
    return std::isfinite(heading) && std::isfinite(pitch) ? nullptr : badAngleText;
}

bool canvasFitsInMemory(IntSize canvas) {
    const std::uint64_t bytes = std::uint64_t(canvas.width) * std::uint64_t(canvas.height) * 4u;
    const std::optional<AvailableMemory> memory = readAvailableMemory();
    return !memory || bytes <= memory->physical + memory->pageFile;
}
