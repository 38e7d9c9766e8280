// The editor's side of the link's exchanges: one pass at a time, it receives a plug-in run's
// canvas tile by tile (recording its paint, then projecting it), carries out the run's
// command (a shift, a new panorama, an activation) and sends the view back tile by tile.
// It owns the channel and what an exchange under way keeps; what an exchange does to the
// panorama and the view it asks of the editor around it (ExchangeEditor).
//
// A plug-in runs in a host process of its own, which takes the paint program's place as the
// link's peer for one run. When the run has closed its side, the paint program started here
// becomes the peer again, and the host's end is not taken for the paint program's.
#pragma once

#include "base/int_size.h"
#include "editor/engine/block_snapshot.h"
#include "editor/engine/editor_window.h"
#include "editor/engine/paint_programs.h"
#include "geometry/painted_six_image.h"
#include "image/exposure.h"
#include "link/ipc_block.h"
#include "link/ipc_channel.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>

enum class TransferMode { Receiving = 0, Sending = 1 };

// What an exchange asks of the editor: the panorama and the view, and the editor's part in
// what a run does to them.
class ExchangeEditor {
public:
    virtual ~ExchangeEditor() = default;
    virtual PaintedSixImage& panorama() = 0;
    virtual float viewHeading() const = 0;
    virtual float viewPitch() const = 0;
    // The exposure a float panorama's canvas is rendered through, and its paint taken back at.
    virtual const Exposure& exposure() const = 0;
    virtual void setViewAngles(float heading, float pitch) = 0;
    // A run's command replaces the panorama (a new one, a template, an empty cube); true when
    // it was replaced, the view then turned to the front and the user told of damaged
    // pictures.
    virtual bool replaceByCommand(std::int32_t command, const IPCBlock& header) = 0;
    // Paint of a tile was recorded: the title follows a change of the modified mark.
    virtual void paintRecorded(bool wasModified) = 0;
    // The recorded paint is projected onto the faces, one step of the history.
    virtual void projectPaint() = 0;
    // An exchange ended: a canvas file saved later is newer than it.
    virtual void exchangeEnded() = 0;
    // The peer is gone: its saved canvas file, if any, is read back.
    virtual void peerEnded() = 0;
};

class LinkExchange {
public:
    LinkExchange(std::unique_ptr<IPCChannel> channel, EditorWindow& window,
                 PaintPrograms& paintPrograms, ExchangeEditor& editor);

    IPCChannel& channel() { return *channel_; }
    TransferMode mode() const { return mode_; }

    // One step of the exchange under way, if the other side has made one possible; true
    // when something was done.
    bool runPass();

    // The block's header, copied out once for the checks of one step (BlockSnapshot).
    const IPCBlock& takeHeader() { return snapshot_.take(channel_->block()); }

    // A plug-in run ended its sending and now waits for a view (an Activate or command
    // canvas exchange), its peer alive: only then does Paint this view send into the link.
    bool pluginAwaitsView();
    // Renders the document's sent view at the canvas size and begins sending it; the run no
    // longer waits.
    void sendView(IntSize canvas);
    // Ends the exchange under way with the text, keeping the editor's view in the block.
    void abandon(const char* text);
    // The peer's end: its saved canvas comes back, the block is idle, the window shown.
    void peerGone();
    // A paint program was started: the next exchange is one to receive.
    void awaitCanvas() { mode_ = TransferMode::Receiving; }
    // Writes the sent view (the document's heading and pitch) into the block.
    void nameSentViewInBlock();

    // The process the block names as the link's peer (0 for none), and whether it lives.
    pid_t recordedPeer() const { return pid_t(channel_->block().pluginProcessId); }
    bool peerAlive() { return channel_->peerAlive(); }

    // The end of the program's use of the link: a run waiting for a view is told that none
    // will come, and the channel is closed.
    void close();

private:
    // When a plug-in run has closed its side, records the paint program started here as the
    // link's peer again; returns the peer recorded now (0 for none).
    std::uint32_t takePaintProgramBackAsPeer();
    // When the process that ended had closed its side first (recordedBefore is 0), clears the
    // block's cmdPeerGone and returns true: that end was a plug-in host's, not the peer's.
    bool clearEndOfClosedPeer(std::uint32_t recordedBefore);
    void exchangeAborted(std::uint32_t recordedBefore);
    // The opening of both passes: the paint program taken back as the peer, then the look at
    // the link in the pass's direction; an aborted exchange is dealt with here. The pass goes
    // on only when the answer is Ready.
    IPCChannel::Check beginPass(TransferMode mode);
    bool receivePass();
    bool sendPass();
    void receiveTile(const IPCBlock& header);
    void receiveFirstTile(const IPCBlock& header);
    void receiveLastTile(const IPCBlock& header);
    void shiftView(const IPCBlock& header);
    void peerCancelled();

    std::unique_ptr<IPCChannel> channel_;
    EditorWindow& window_;
    PaintPrograms& paintPrograms_;
    ExchangeEditor& editor_;
    TransferMode mode_ = TransferMode::Receiving;
    BlockSnapshot snapshot_;
    // What is being sent: kept here, not read back from the block the peer can write.
    IntSize sendCanvas_;
    TileRect sendTile_;
    bool viewAwaited_ = false;
};
