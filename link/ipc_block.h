// The shared block through which the editor and a plug-in exchange a canvas: a fixed header
// of parameters and one tile of pixels. Its layout is what both sides of the link speak, so
// every field sits at a fixed offset and all numbers are little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// A tile in canvas pixels; bottom and right are exclusive.
struct TileRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;

    friend bool operator==(const TileRect&, const TileRect&) = default;
};

// Command codes of the exchange, in the block's command field.
enum : std::int32_t {
    cmdIdle = 0,
    cmdPeerGone = 10,  // a wait saw the other side's process end
    cmdCancelled = 11, // a wait saw the other side cancel
    cmdNewPanorama = 15,
    cmdOpenTemplate = 16,
    cmdNewEmpty = 17,
    cmdActivate = 20,
    cmdShift = 21,
};

// Values of the canvas-kind field.
enum : std::uint32_t {
    commandCanvas = 1,
    paintedCanvas = 2,
};

inline constexpr std::uint16_t ipcVersion = 100;
inline constexpr int tileSide = 256;
inline constexpr int tileBytesPerPixel = 3;
inline constexpr std::size_t tilePixelBytes = std::size_t(tileSide) * tileSide * tileBytesPerPixel;
inline constexpr std::size_t templateNameRoom = 260;

struct IPCBlock {
    std::uint16_t version;         // ipcVersion, written by the editor
    std::uint16_t reserved;        // 0
    std::uint32_t readFlag;        // set to 1 by every doneReading; nobody reads it
    std::uint32_t applyPaint;      // 1: the editor paints the received canvas onto the cube
    std::int32_t command;          // code of the current exchange, see above
    std::uint32_t canvasKind;      // commandCanvas or paintedCanvas
    std::uint32_t editorProcessId; // 0 when no editor holds the block
    std::uint32_t pluginProcessId; // the plug-in's (or the paint program's) process, 0 = none
    float headingMultiplier;       // shift multipliers of the running plug-in
    float pitchMultiplier;
    float heading; // view of the canvas, radians
    float pitch;
    std::int32_t canvasWidth; // pixels
    std::int32_t canvasHeight;
    std::int32_t newFaceSize;            // face side asked for by a command canvas (low 16 bits)
    TileRect tile;                       // where the pixels below belong
    char templateName[templateNameRoom]; // NUL-terminated, sent by a command canvas
    // One tile: rows top to bottom, packed without gaps, red, green, blue.
    std::uint8_t pixels[tilePixelBytes];
};

static_assert(std::endian::native == std::endian::little,
              "the block is read and written in place, and its numbers are little-endian");
static_assert(sizeof(float) == 4 && sizeof(TileRect) == 8);
static_assert(offsetof(TileRect, top) == 0 && offsetof(TileRect, left) == 2 &&
              offsetof(TileRect, bottom) == 4 && offsetof(TileRect, right) == 6);
static_assert(std::is_standard_layout_v<IPCBlock> && std::is_trivially_copyable_v<IPCBlock>);
static_assert(offsetof(IPCBlock, version) == 0);
static_assert(offsetof(IPCBlock, reserved) == 2);
static_assert(offsetof(IPCBlock, readFlag) == 4);
static_assert(offsetof(IPCBlock, applyPaint) == 8);
static_assert(offsetof(IPCBlock, command) == 12);
static_assert(offsetof(IPCBlock, canvasKind) == 16);
static_assert(offsetof(IPCBlock, editorProcessId) == 20);
static_assert(offsetof(IPCBlock, pluginProcessId) == 24);
static_assert(offsetof(IPCBlock, headingMultiplier) == 28);
static_assert(offsetof(IPCBlock, pitchMultiplier) == 32);
static_assert(offsetof(IPCBlock, heading) == 36);
static_assert(offsetof(IPCBlock, pitch) == 40);
static_assert(offsetof(IPCBlock, canvasWidth) == 44);
static_assert(offsetof(IPCBlock, canvasHeight) == 48);
static_assert(offsetof(IPCBlock, newFaceSize) == 52);
static_assert(offsetof(IPCBlock, tile) == 56);
static_assert(offsetof(IPCBlock, templateName) == 64);
static_assert(offsetof(IPCBlock, pixels) == 324);
static_assert(sizeof(IPCBlock) == 196932);
