// The plug-in's half of an exchange with the editor, for tests and benchmarks that play the
// plug-in: the canvas sent tile by tile, the new view received tile by tile.
#pragma once

#include "image/raw_image.h"
#include "link/ipc_channel.h"
#include "link/tile_iterator.h"

#include <functional>

// How a wait of the plug-in ended: it may go on, input arrived, the editor cancelled or the
// editor went away.
enum class PluginWait { Ready, Input, Cancelled, EditorGone };

inline PluginWait pluginWait(IPCChannel& channel, bool writing, int input) {
    if (writing ? channel.waitToWrite(input) : channel.waitToRead(input)) {
        return PluginWait::Ready;
    }
    switch (channel.block().command) {
    case cmdCancelled:
        return PluginWait::Cancelled;
    case cmdPeerGone:
        return PluginWait::EditorGone;
    default:
        return PluginWait::Input;
    }
}

// Sends the picture's pixels (bottom row first, blue first) as the canvas, top row first and
// red first; adjust may change each tile's rectangle as written into the block. Stops at the
// first wait that does not end Ready and gives its end.
inline PluginWait sendCanvas(IPCChannel& channel, const RawImage& picture, int input,
                             const std::function<void(TileRect&)>& adjust = {}) {
    IPCBlock& block = channel.block();
    const IntSize size = picture.size();
    TileRect tile;
    firstTile(size, tile);
    do {
        if (const PluginWait wait = pluginWait(channel, true, input); wait != PluginWait::Ready) {
            return wait;
        }
        block.tile = tile;
        if (adjust) {
            adjust(block.tile);
        }
        std::uint8_t* to = block.pixels;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x, to += 3) {
                const std::uint8_t* from = picture.pixel(x, size.height - 1 - y);
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        channel.doneWriting();
    } while (nextTile(size, tile));
    return PluginWait::Ready;
}

// Receives the view into the picture, placing each tile by its own walk over the picture's
// size, as the plug-in does.
inline PluginWait receiveView(IPCChannel& channel, RawImage& picture, int input) {
    IPCBlock& block = channel.block();
    const IntSize size = picture.size();
    TileRect tile;
    firstTile(size, tile);
    do {
        if (const PluginWait wait = pluginWait(channel, false, input); wait != PluginWait::Ready) {
            return wait;
        }
        const std::uint8_t* from = block.pixels;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x, from += 3) {
                std::uint8_t* to = picture.pixel(x, size.height - 1 - y);
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        channel.doneReading();
    } while (nextTile(size, tile));
    return PluginWait::Ready;
}
