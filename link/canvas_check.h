// What a plug-in makes of the canvas it was run on, before anything is sent: the canvas the
// editor last sent (its mark is in a corner), a command canvas (a tag in the top-left pixel
// and a payload in the rest of the first row), or a canvas the editor does not know.
#pragma once

#include "link/ipc_block.h"
#include "link/pixel_rows.h"

#include <cstdint>
#include <string_view>

enum class CanvasCheck { Marked, OpenTemplate, NewEmpty, Mismatch };

// Compares the canvas with the mark of the block's heading and pitch and fills in the block:
// Marked and Mismatch set the canvas kind to painted; a command canvas sets the canvas kind
// to command, the command (cmdOpenTemplate or cmdNewEmpty) and its payload (the template
// name, or the new face size). On Mismatch the caller asks the user.
CanvasCheck checkCanvas(const PixelRows& canvas, IPCBlock& block) noexcept;

// The buttons of the Watermark Mismatch dialog.
inline constexpr int mismatchApplyPaint = 1003;
inline constexpr int mismatchIgnorePaint = 1004;
inline constexpr int mismatchCancel = 1005;
// What the dialog answers when it could not be shown, and the reason the report gives.
inline constexpr int mismatchNotShown = -1;
inline constexpr const char* mismatchNotShownCause =
    "The paint program could not show the plug-in's dialog.";

// Applies the user's answer to the Watermark Mismatch dialog; false when the run must stop.
// Ignoring the paint clears the apply-paint flag; a dialog that could not be shown is
// reported with its cause and the run goes on, as it does for any other answer.
bool applyMismatchAnswer(int answer, IPCBlock& block) noexcept;

// Command canvases, as made outside the editor: the tag in the top-left pixel and the
// payload from the fourth byte of the first row on. False (the canvas unchanged) when the
// payload does not fit the first row; a name of up to 259 bytes is ended by a NUL where the
// row has room for one.
bool makeTemplateCommandCanvas(const PixelRows& canvas, std::string_view name) noexcept;
bool makeNewPanoramaCommandCanvas(const PixelRows& canvas, std::uint16_t faceSize) noexcept;
