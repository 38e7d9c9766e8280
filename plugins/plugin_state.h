// The state one loaded plug-in library keeps across the selector calls of a filter run.
// Every library has its own copy: nothing of it is exported.
#pragma once

#include "base/int_size.h"
#include "link/ipc_block.h"
#include "link/ipc_channel.h"

#include <memory>
#include <string>

struct PluginState {
    // The library's own file, remembered when it is attached to the host process.
    std::string modulePath;
    // Set from Prepare until Finish: a second run while one is active is refused.
    bool launched = false;
    // The channel of the current run, from a successful Start until Finish.
    std::unique_ptr<IPCChannel> channel;

    // Transfer state: sending (1) or receiving (0), tiles received and the progress total,
    // and this side's own position in the canvas in each direction.
    int sending = 0;
    int progressCount = 0;
    int progressTotal = 0;
    TileRect sendTile;
    TileRect receiveTile;
};

PluginState& pluginState();
