// Checks of what the other side of the link wrote into the block, made before anything is
// read or written by those values. Each check gives no text when the value is sound and
// the text for the user otherwise; the caller then ends the exchange with
// IPCChannel::abandonExchange(text), as a cancel would.
#pragma once

#include "base/int_size.h"
#include "link/ipc_block.h"

#include <string_view>

// The refusal of a canvas size that cannot be taken.
inline constexpr const char* badCanvasSizeText =
    "Halvoren received a bad canvas size; command cancelled.";

// A canvas side must fit a TileRect.
inline constexpr std::int32_t largestCanvasSide = 32767;
// The canvases the editor takes and renders: sides as the Choose size dialog gives them, and
// no more pixels than an 8K UHD canvas (7680 x 4320) and a little more. A larger one is
// refused before anything is allocated or rendered: it renders in a few seconds here and, with
// what the paint-back keeps beside it, takes a few hundred megabytes. Its side alone is no
// limit that matters: 19999 x 19999 would take the better part of a minute and gigabytes. A
// plug-in's host checks a picture against them before it reads it.
inline constexpr std::int32_t smallestEditorCanvasSide = 9;
inline constexpr std::int32_t largestEditorCanvasSide = 19999;
inline constexpr std::int64_t largestEditorCanvasPixels = std::int64_t(1) << 25;
bool canvasWithinEditorLimits(IntSize canvas) noexcept;

// The face sizes a new empty panorama may be asked for, as in the New Panorama dialog.
inline constexpr std::int32_t smallestNewFaceSize = 32;
inline constexpr std::int32_t largestNewFaceSize = 2048;

bool validCanvasSize(IntSize canvas) noexcept;
// A non-empty tile of at most 256 x 256 pixels inside the canvas.
bool validTile(const TileRect& tile, IntSize canvas) noexcept;

IntSize blockCanvasSize(const IPCBlock& block) noexcept;

const char* checkCanvasSize(const IPCBlock& block) noexcept;
// The canvas size and the block's tile rectangle within it.
const char* checkTile(const IPCBlock& block) noexcept;
const char* checkNewFaceSize(const IPCBlock& block) noexcept;
// A bare file name: it ends inside its 260 bytes, is not empty, holds no '/' and is
// neither "." nor "..".
const char* checkTemplateName(const IPCBlock& block) noexcept;

// The template name up to its NUL; empty when it has none inside its room.
std::string_view templateName(const IPCBlock& block) noexcept;
