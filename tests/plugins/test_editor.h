// The editor's side of the link, played by the test: it creates the channel under a link
// name of its own, receives the canvas a plug-in sends and sends a view back, tile by tile.
#pragma once

#include "base/int_size.h"
#include "filter_host/filter_run.h"
#include "link/ipc_channel.h"

#include <memory>
#include <string>
#include <vector>

// Gives the test process (and the hosts it starts) a link name and a trace socket name of
// their own, so that tests running side by side, or an editor of the user's, never meet.
void useOwnLinkName();

struct ReceivedCanvas {
    HostImage canvas;
    std::vector<TileRect> tiles;
    // The block's header as it was at the first tile.
    std::int32_t command = 0;
    std::uint32_t applyPaint = 0;
    std::uint32_t canvasKind = 0;
    float headingMultiplier = 0;
    float pitchMultiplier = 0;
};

class TestEditor {
public:
    TestEditor();
    ~TestEditor();

    IPCChannel& channel() { return *channel_; }
    IPCBlock& block() { return channel_->block(); }

    // What Paint this view writes when it hands a canvas to the paint program.
    void handOver(float heading, float pitch, IntSize canvas);

    // Also ends a wait when this descriptor (the host's process) becomes readable.
    void watch(int descriptor);

    // Receives a whole canvas; false when a wait failed (the command field tells why).
    bool receiveCanvas(ReceivedCanvas& received, int tilesToReceive = -1);

    // Sends the view for the block's canvas size and writes heading and pitch before the
    // last tile; false when a wait failed. Stops after tilesToSend tiles when that is given.
    bool sendView(const HostImage& view, float heading, float pitch, int tilesToSend = -1);

    // Whether the plug-in has written a tile that is not yet read, without waiting.
    bool tileWaiting();

    // Waits for the plug-in's next tile and leaves it unanswered; false when the wait failed.
    bool takeTileWithoutAnswer() { return wait(false); }

private:
    bool wait(bool toWrite);

    std::unique_ptr<IPCChannel> channel_;
    int watchdog_ = -1;
    int watched_ = -1;
    int epoll_ = -1;
};

// A canvas whose every byte differs from its neighbours', with the given corner colour.
HostImage patternCanvas(IntSize size, std::uint32_t seed);
void setCorners(HostImage& image, std::uint32_t colour);
