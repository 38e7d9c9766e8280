#include "plugins/canvas_transfer.h"

#include "link/block_validation.h"
#include "link/canvas_mark.h"
#include "link/tile_iterator.h"
#include "link/tile_pixels.h"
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

// Gives the exchange up from this side.
void failRun(FilterRecord& record, IPCChannel& channel, std::int16_t& result, std::int16_t error) {
    channel.cancelPeer();
    clearRequests(record);
    result = error;
}

// After a wait that said no: true when the run has to end (the result is then set).
bool waitEnds(FilterRecord& record, IPCChannel& channel, std::int16_t& result) {
    // What the wait found, as this side saw it: the block may have been overwritten since.
    if (channel.waitEndedWith() != cmdIdle) {
        clearRequests(record);
        result = filterReportedError;
        channel.block().command = cmdIdle;
        return true;
    }
    if (pumpHostMessages(record)) {
        failRun(record, channel, result, filterReportedError);
        return true;
    }
    return false;
}

// After a tile was copied: true when the editor cut the block short meanwhile, so that the
// copy is worth nothing; the run then ends with the refusal shown (the result is set).
bool blockCutShort(FilterRecord& record, IPCChannel& channel, std::int16_t& result) {
    if (!channel.repairIfShrunk()) {
        return false;
    }
    channel.abandonExchange(shrunkBlockText);
    clearRequests(record);
    channel.block().command = cmdIdle;
    result = filterReportedError;
    return true;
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

PixelRows hostInput(const FilterRecord& record) {
    const int columnBytes =
        record.inColumnBytes != 0 ? record.inColumnBytes : record.inHiPlane - record.inLoPlane + 1;
    return {static_cast<std::uint8_t*>(record.inData),
            record.wholeSize.h,
            record.wholeSize.v,
            std::size_t(std::max(record.inRowBytes, 0)),
            std::size_t(std::max(columnBytes, 0)),
            ByteOrder::RedGreenBlue};
}

void transferCanvas(FilterRecord& record, PluginState& state, std::int16_t& result) {
    IPCChannel& channel = *state.channel;
    IPCBlock& block = channel.block();
    const int input = hostInputDescriptor(record);
    const IntSize canvas{record.wholeSize.h, record.wholeSize.v};
    const PixelRows inputRows = hostInput(record);
    if (!inputRows.valid()) {
        // The host's buffer does not hold the canvas it describes: nothing can be sent.
        failRun(record, channel, result, filterBadParameters);
        return;
    }
    block.canvasWidth = canvas.width;
    block.canvasHeight = canvas.height;
    firstTile(canvas, state.sendTile);
    while (state.sending == 1) {
        while (!channel.waitToWrite(input)) {
            if (waitEnds(record, channel, result)) {
                return;
            }
        }
        block.tile = state.sendTile;
        copyTileToBlock(inputRows, state.sendTile, block);
        if (blockCutShort(record, channel, result)) {
            return;
        }
        if (!nextTile(canvas, state.sendTile)) {
            state.sending = 0;
        }
        channel.doneWriting();
    }

    record.inRect = FilterRect{};
    firstTile(blockCanvasSize(block), state.receiveTile);
    record.outRect = {0, 0, std::int16_t(canvas.height), std::int16_t(canvas.width)};
    const std::int16_t advanced =
        record.advanceState != nullptr ? record.advanceState() : std::int16_t(filterBadParameters);
    const PixelRows outputRows{
        static_cast<std::uint8_t*>(record.outData),   canvas.width, canvas.height,
        std::size_t(std::max(record.outRowBytes, 0)), colourPlanes, ByteOrder::RedGreenBlue};
    if (advanced != filterNoError || !outputRows.valid()) {
        // Without an output buffer nothing can be received: the exchange is given up.
        failRun(record, channel, result,
                advanced != filterNoError ? advanced : std::int16_t(filterBadParameters));
        return;
    }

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
        // The tiles are placed by this side's own walk, over the canvas it sent.
        const char* refused = checkCanvasSize(block);
        if (refused == nullptr && blockCanvasSize(block) != canvas) {
            refused = "Halvoren sent a view of another size than the canvas.";
        }
        if (refused != nullptr) {
            channel.abandonExchange(refused);
            clearRequests(record);
            block.command = cmdIdle;
            result = filterReportedError;
            return;
        }
        copyTileFromBlock(block, state.receiveTile, outputRows);
        if (blockCutShort(record, channel, result)) {
            return;
        }
        if (!nextTile(canvas, state.receiveTile)) {
            state.sending = 1;
            stampCanvasMark(outputRows, canvasMark(block.heading, block.pitch));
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
