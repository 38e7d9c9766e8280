#include "link/block_validation.h"

#include <cstring>

namespace {

constexpr const char* badTileText = "Halvoren received a bad tile rectangle; command cancelled.";
constexpr const char* badFaceSizeText = "Halvoren received a bad face size; command cancelled.";
constexpr const char* badTemplateText = "Halvoren received a bad template name; command cancelled.";

bool validSide(std::int32_t side) {
    return side >= 1 && side <= largestCanvasSide;
}

} // namespace

bool validCanvasSize(IntSize canvas) noexcept {
    return validSide(canvas.width) && validSide(canvas.height);
}

bool canvasWithinEditorLimits(IntSize canvas) noexcept {
    const auto side = [](std::int32_t value) {
        return value >= smallestEditorCanvasSide && value <= largestEditorCanvasSide;
    };
    return side(canvas.width) && side(canvas.height) &&
           std::int64_t(canvas.width) * canvas.height <= largestEditorCanvasPixels;
}

bool validTile(const TileRect& tile, IntSize canvas) noexcept {
    return tile.top >= 0 && tile.left >= 0 && tile.top < tile.bottom && tile.left < tile.right &&
           tile.bottom <= canvas.height && tile.right <= canvas.width &&
           tile.bottom - tile.top <= tileSide && tile.right - tile.left <= tileSide;
}

IntSize blockCanvasSize(const IPCBlock& block) noexcept {
    return {block.canvasWidth, block.canvasHeight};
}

const char* checkCanvasSize(const IPCBlock& block) noexcept {
    return validCanvasSize(blockCanvasSize(block)) ? nullptr : badCanvasSizeText;
}

const char* checkTile(const IPCBlock& block) noexcept {
    if (const char* text = checkCanvasSize(block)) {
        return text;
    }
    return validTile(block.tile, blockCanvasSize(block)) ? nullptr : badTileText;
}

const char* checkNewFaceSize(const IPCBlock& block) noexcept {
    return block.newFaceSize >= smallestNewFaceSize && block.newFaceSize <= largestNewFaceSize
               ? nullptr
               : badFaceSizeText;
}

std::string_view templateName(const IPCBlock& block) noexcept {
    const void* end = std::memchr(block.templateName, '\0', templateNameRoom);
    if (end == nullptr) {
        return {};
    }
    return {block.templateName, std::size_t(static_cast<const char*>(end) - block.templateName)};
}

const char* checkTemplateName(const IPCBlock& block) noexcept {
    const std::string_view name = templateName(block);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
        return badTemplateText;
    }
    return nullptr;
}
