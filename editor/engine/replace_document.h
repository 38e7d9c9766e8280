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

// Asks to save the current panorama, then makes the new one for the command: cmdNewPanorama
// through the New Panorama dialog (which edits rememberedSize), cmdOpenTemplate from the
// template the block names, cmdNewEmpty as a cube of the block's face size. With a live peer
// the new panorama gets a canvas of the block's canvas size; without one the window is sized
// for the old panorama's field of view. True when the panorama was replaced.
bool replaceDocument(std::unique_ptr<PaintedSixImage>& document, EditorWindow& window,
                     EditorPrompts& prompts, std::int32_t command, IPCChannel& channel,
                     IntSize& rememberedSize);
