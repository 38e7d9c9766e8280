#include "plugins/canvas_transfer.h"

#include "link/tile_iterator.h"
#include "link/watermark.h"
#include "plugins/host_message_sink.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int colourPlanes = 3;

// The descriptor the channel's waits also watch: the host's input, or none.
int hostInputDescriptor(const FilterRecord& record) {
    const HostUserInterface* table = hostUserInterface(record.platformData);
    return table != nullptr && table->processInput != nullptr ? table->inputDescriptor
                                                              : IPCChannel::noInput;
}

void clearRequests(FilterRecord& record) {
    record.inRect = FilterRect{};
    record.outRect = FilterRect{};
}

// After a wait that said no: true when the run has to end (the result is then set).
bool waitEnds(FilterRecord& record, IPCChannel& channel, std::int16_t& result) {
    IPCBlock& block = channel.block();
    if (block.command == cmdPeerGone || block.command == cmdCancelled) {
        clearRequests(record);
        result = filterReportedError;
        block.command = cmdIdle;
        return true;
    }
    if (pumpHostMessages(record)) {
        channel.cancelPeer();
        clearRequests(record);
        result = filterReportedError;
        return true;
    }
    return false;
}

} // namespace

std::int16_t checkTransferable(const FilterRecord& record) {
    if (record.planes < colourPlanes) {
        return filterBadMode;
    }
    if (record.wholeSize.v <= 0 || record.wholeSize.h <= 0) {
        return filterBadParameters;
    }
    return filterNoError;
}

void setUpTransfer(FilterRecord& record, PluginState& state, const PluginValues& values) {
    const int width = record.wholeSize.h;
    const int height = record.wholeSize.v;
    state.progressCount = 0;
    state.progressTotal = (height / tileSide + 1) * (width / tileSide + 1);

    record.inRect = {0, 0, std::int16_t(height), std::int16_t(width)};
    // Only the colour planes travel: the tiles hold three bytes a pixel.
    record.inLoPlane = 0;
    record.inHiPlane = colourPlanes - 1;
    record.outLoPlane = 0;
    record.outHiPlane = colourPlanes - 1;
    record.autoMask = 0;
    record.outRect = FilterRect{};

    IPCBlock& block = state.channel->block();
    block.command = values.command;
    block.applyPaint = 1;
    block.headingMultiplier = values.headingMultiplier;
    block.pitchMultiplier = values.pitchMultiplier;
    state.sending = 1;
}

void transferCanvas(FilterRecord& record, PluginState& state, std::int16_t& result) {
    IPCChannel& channel = *state.channel;
    IPCBlock& block = channel.block();
    const int input = hostInputDescriptor(record);
    const IntSize canvas{record.wholeSize.h, record.wholeSize.v};
    block.canvasWidth = canvas.width;
    block.canvasHeight = canvas.height;
    firstTile(canvas, state.sendTile);

    const int columnBytes =
        record.inColumnBytes != 0 ? record.inColumnBytes : record.inHiPlane - record.inLoPlane + 1;
    const auto* inData = static_cast<const std::uint8_t*>(record.inData);
    while (state.sending == 1) {
        while (!channel.waitToWrite(input)) {
            if (waitEnds(record, channel, result)) {
                return;
            }
        }
        const TileRect& tile = state.sendTile;
        block.tile = tile;
        const std::size_t tileRow = std::size_t(tileWidth(tile)) * colourPlanes;
        std::uint8_t* to = block.pixels;
        for (int y = tile.top; y < tile.bottom; ++y, to += tileRow) {
            const std::uint8_t* from = inData + std::ptrdiff_t(y) * record.inRowBytes +
                                       std::ptrdiff_t(tile.left) * columnBytes;
            if (columnBytes == colourPlanes) {
                std::memcpy(to, from, tileRow);
            } else {
                for (std::size_t x = 0; x < tileRow; x += colourPlanes, from += columnBytes) {
                    std::memcpy(to + x, from, colourPlanes);
                }
            }
        }
        if (!nextTile(canvas, state.sendTile)) {
            state.sending = 0;
        }
        channel.doneWriting();
    }

    record.inRect = FilterRect{};
    firstTile(canvas, state.receiveTile);
    record.outRect = {0, 0, std::int16_t(canvas.height), std::int16_t(canvas.width)};
    const std::int16_t advanced =
        record.advanceState != nullptr ? record.advanceState() : std::int16_t(filterBadParameters);
    if (advanced != filterNoError || record.outData == nullptr) {
        // Without an output buffer nothing can be received: give the exchange up.
        channel.cancelPeer();
        clearRequests(record);
        result = advanced != filterNoError ? advanced : std::int16_t(filterBadParameters);
        return;
    }

    auto* outData = static_cast<std::uint8_t*>(record.outData);
    while (state.sending == 0) {
        if (record.progressProc != nullptr) {
            record.progressProc(state.progressCount, state.progressTotal);
        }
        ++state.progressCount;
        while (!channel.waitToRead(input)) {
            if (waitEnds(record, channel, result)) {
                return;
            }
        }
        // The tiles are placed by this side's own walk over the canvas it sent.
        if (block.canvasWidth != canvas.width || block.canvasHeight != canvas.height) {
            channel.abandonExchange("Halvoren sent a view of another canvas size; the canvas "
                                    "is left as it was.");
            clearRequests(record);
            result = filterReportedError;
            block.command = cmdIdle;
            return;
        }
        const TileRect& tile = state.receiveTile;
        const std::size_t tileRow = std::size_t(tileWidth(tile)) * colourPlanes;
        const std::uint8_t* from = block.pixels;
        for (int y = tile.top; y < tile.bottom; ++y, from += tileRow) {
            std::memcpy(outData + std::ptrdiff_t(y) * record.outRowBytes +
                            std::ptrdiff_t(tile.left) * colourPlanes,
                        from, tileRow);
        }
        if (!nextTile(canvas, state.receiveTile)) {
            state.sending = 1;
            stampCanvas(outData, record.outRowBytes, canvas, block.heading, block.pitch);
        }
        channel.doneReading();
    }
    clearRequests(record);
}

bool pumpHostMessages(const FilterRecord& record) {
    const HostUserInterface* table = hostUserInterface(record.platformData);
    if (table != nullptr && table->processInput != nullptr &&
        table->processInput(table->context) != 0) {
        return true;
    }
    return record.abortProc != nullptr && record.abortProc() != 0;
}
