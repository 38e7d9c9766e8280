// The watermark in the four corner pixels of every canvas the editor hands out: one colour
// computed from the heading and pitch of the view, by which a plug-in recognises the canvas
// that belongs to the view the editor last sent.
#pragma once

#include "link/pixel_rows.h"

#include <cstdint>

// An angle reduced to (-pi, pi] in steps of pi, mapped onto 0 ... 255.
std::uint8_t angleByte(float angle) noexcept;

// A fixed 24-bit number for a small integer: the tags of command canvases and the mask.
constexpr std::uint32_t markTag(std::uint32_t n) noexcept {
    return ((n * 0x6B43A9u) | (n * 0x1D2F85u)) & 0xFFFFFFu;
}

inline constexpr std::uint32_t markMask = markTag(10);
inline constexpr std::uint32_t templateCanvasTag = markTag(1);
inline constexpr std::uint32_t newPanoramaCanvasTag = markTag(2);

// A canvas mark differs from both tags in its high byte (the mask's), so no marked canvas
// can pass for a command canvas.
static_assert(markMask != templateCanvasTag && markMask != newPanoramaCanvasTag &&
              templateCanvasTag != newPanoramaCanvasTag);
static_assert((markMask >> 16) != (templateCanvasTag >> 16) &&
              (markMask >> 16) != (newPanoramaCanvasTag >> 16));

// The mark: red carries the pitch's angle byte, green the heading's, under the mask.
std::uint32_t canvasMark(float heading, float pitch) noexcept;

// A pixel as a number: red + green * 256 + blue * 65536.
std::uint32_t pixelNumber(const PixelRows& picture, std::int32_t x, std::int32_t y) noexcept;
void setPixelNumber(const PixelRows& picture, std::int32_t x, std::int32_t y,
                    std::uint32_t number) noexcept;

// Whether any of the four corners carries the mark.
bool hasCanvasMark(const PixelRows& picture, std::uint32_t mark) noexcept;

// Writes the mark into the four corners.
void stampCanvasMark(const PixelRows& picture, std::uint32_t mark) noexcept;
