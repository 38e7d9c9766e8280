// The header of the shared block as one step of an exchange uses it: copied out of the block
// once and checked before anything is rendered, recorded or allocated from it. Another local
// process can write anything into the block at any time, so the engine reads only the copy.
#pragma once

#include "base/int_size.h"
#include "link/ipc_block.h"

#include <memory>

class BlockSnapshot {
public:
    BlockSnapshot();

    // Copies everything before the pixel area and returns the copy, whose pixel area is
    // never written.
    const IPCBlock& take(const IPCBlock& block);

private:
    std::unique_ptr<IPCBlock> copy_;
};

// Why a received step cannot be used, or none: the canvas size and tile and, for a new empty
// panorama, the face size (as the link checks them), a canvas with sides outside the Choose
// size dialog's or more pixels than the editor renders in a few seconds, a view angle or, for a
// shift, a multiplier that is not a number, or a canvas other than currentCanvas that is larger
// than the memory left.
const char* checkReceivedStep(const IPCBlock& header, IntSize currentCanvas);

// Why the canvas size the block names cannot be rendered and sent, or none: the checks of
// checkReceivedStep on the canvas size.
const char* checkCanvasToSend(const IPCBlock& header);

// Why a view that a shift of received values arrived at cannot be taken, or none: an angle
// that is no longer a finite number.
const char* checkShiftedView(float heading, float pitch);

// Whether the canvas, at 4 bytes a pixel, fits into the memory the system can still give;
// true when that cannot be told.
bool canvasFitsInMemory(IntSize canvas);
