// The header of the shared block as one step of an exchange uses it: copied out of the block
// once and checked before anything is rendered, recorded or allocated from it. Another local
// process can write anything into the block, at any time, so the engine uses only the copy.
#pragma once

#include "base/int_size.h"
#include "link/ipc_block.h"

#include <cstdint>
#include <optional>
#include <string>

struct ExchangeHeader {
    std::int32_t command = cmdIdle;
    bool applyPaint = false;
    std::uint32_t canvasKind = 0;
    float headingMultiplier = 0.0f;
    float pitchMultiplier = 0.0f;
    float heading = 0.0f;
    float pitch = 0.0f;
    IntSize canvas;
    TileRect tile;
};

ExchangeHeader readExchangeHeader(const IPCBlock& block);

// The largest canvas side a tile rectangle can describe.
inline constexpr std::int32_t largestCanvasSide = 32767;

// Empty when the values can be used; otherwise the text that tells the user what the plug-in
// sent. A canvas has sides of 0 to 32767 pixels (0 sends nothing); a tile is empty or lies
// inside the canvas and the pixel area; the view angles and, for a shift, the multipliers
// are numbers.
std::string checkExchangeHeader(const ExchangeHeader& header);

// Whether the canvas, at 4 bytes a pixel, fits into the memory the system can still give;
// true when that cannot be told.
bool canvasFitsInMemory(IntSize canvas);

// The face side a command canvas asks for, when it is one the program can make: 1 to 32767
// pixels, six faces that fit into memory.
std::optional<std::int32_t> newFaceSizeOf(const IPCBlock& block);

// The template name a command canvas sends, when it ends within its 260 bytes.
std::optional<std::string> templateNameOf(const IPCBlock& block);
