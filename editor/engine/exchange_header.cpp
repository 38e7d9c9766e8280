#include "editor/engine/exchange_header.h"

#include "link/tile_iterator.h"
#include "platform/available_memory.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool fitsInMemory(std::uint64_t bytes) {
    const std::optional<AvailableMemory> memory = readAvailableMemory();
    return !memory || bytes <= memory->physical + memory->pageFile;
}

bool tileInside(const TileRect& tile, IntSize canvas) {
    if (tileWidth(tile) <= 0 || tileHeight(tile) <= 0) {
        return true; // an empty tile carries no pixels and is passed over
    }
    return tile.left >= 0 && tile.top >= 0 && tile.right <= canvas.width &&
           tile.bottom <= canvas.height && tileWidth(tile) <= tileSide &&
           tileHeight(tile) <= tileSide;
}

} // namespace

ExchangeHeader readExchangeHeader(const IPCBlock& block) {
    ExchangeHeader header;
    header.command = block.command;
    header.applyPaint = block.applyPaint != 0;
    header.canvasKind = block.canvasKind;
    header.headingMultiplier = block.headingMultiplier;
    header.pitchMultiplier = block.pitchMultiplier;
    header.heading = block.heading;
    header.pitch = block.pitch;
    header.canvas = {block.canvasWidth, block.canvasHeight};
    header.tile = block.tile;
    return header;
}

std::string checkExchangeHeader(const ExchangeHeader& header) {
    char text[200];
    const IntSize canvas = header.canvas;
    if (canvas.width < 0 || canvas.height < 0 || canvas.width > largestCanvasSide ||
        canvas.height > largestCanvasSide) {
        std::snprintf(text, sizeof text,
                      "The plug-in sent a canvas of %d x %d pixels; a canvas side may not be "
                      "negative or larger than %d pixels.",
                      canvas.width, canvas.height, largestCanvasSide);
        return text;
    }
    if (!tileInside(header.tile, canvas)) {
        std::snprintf(text, sizeof text,
                      "The plug-in sent a tile (%d, %d)-(%d, %d) that does not lie within its "
                      "%d x %d canvas.",
                      header.tile.left, header.tile.top, header.tile.right, header.tile.bottom,
                      canvas.width, canvas.height);
        return text;
    }
    const bool shift = header.command == cmdShift;
    if (!std::isfinite(header.heading) || !std::isfinite(header.pitch) ||
        (shift &&
         (!std::isfinite(header.headingMultiplier) || !std::isfinite(header.pitchMultiplier)))) {
        return "The plug-in sent a view angle that is not a number.";
    }
    return {};
}

bool canvasFitsInMemory(IntSize canvas) {
    return fitsInMemory(std::uint64_t(canvas.width) * std::uint64_t(canvas.height) * 4u);
}

std::optional<std::int32_t> newFaceSizeOf(const IPCBlock& block) {
    const std::int32_t side = block.newFaceSize;
    if (side < 1 || side > largestCanvasSide) {
        return std::nullopt;
    }
    const std::uint64_t faceBytes = std::uint64_t(side) * std::uint64_t(side) * 3u;
    if (!fitsInMemory(faceBytes * 6u)) {
        return std::nullopt;
    }
    return side;
}

std::optional<std::string> templateNameOf(const IPCBlock& block) {
    const std::size_t length = ::strnlen(block.templateName, templateNameRoom);
    if (length == templateNameRoom) {
        return std::nullopt;
    }
    return std::string(block.templateName, length);
}
