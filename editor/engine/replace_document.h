// Replacing the current panorama by a new one: File > New and the plug-in commands that ask
// for the New Panorama dialog, open a template or make an empty cube. The old panorama is
// freed only once the new one is complete.
#pragma once

#include "base/int_size.h"
#include "editor/engine/editor_prompts.h"
#include "editor/engine/editor_window.h"
#include "geometry/painted_six_image.h"
#include "link/ipc_channel.h"

#include <cstdint>
#include <memory>

// The current panorama's place and what replacing it talks to: the window that shows it, the
// prompts that ask the user, and the link whose live peer gives the new panorama its canvas.
struct PanoramaPlace {
    std::unique_ptr<PaintedSixImage>& document;
    EditorWindow& window;
    EditorPrompts& prompts;
    IPCChannel& channel;
};

// Asks to save the current panorama, then makes the new one for the command: cmdNewPanorama
// through the New Panorama dialog (which edits rememberedSize and sets the block's apply-paint
// flag), cmdOpenTemplate from the template header names, cmdNewEmpty as a cube of header's
// face size. header is the copy of the block's header that the step uses. With a live peer
// the new panorama gets a canvas of header's canvas size; without one the window is sized for
// the old panorama's field of view. True when the panorama was replaced.
bool replaceDocument(const PanoramaPlace& place, std::int32_t command, const IPCBlock& header,
                     IntSize& rememberedSize);

// Makes candidate, which is complete, the current panorama and frees the old one: with a live
// peer the new panorama gets a canvas of header's canvas size, without one the window is sized
// for the old panorama's field of view; with applyPaint the sent view is rendered (File > Open
// renders none).
void installDocument(const PanoramaPlace& place, std::unique_ptr<PaintedSixImage> candidate,
                     const IPCBlock& header, bool applyPaint);
