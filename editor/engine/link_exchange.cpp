#include "editor/engine/link_exchange.h"

#include "base/angles.h"
#include "base/busy_cursor.h"
#include "editor/engine/replace_document.h"
#include "editor/models/preferences_dialog_model.h"
#include "geometry/nominal_resolution.h"
#include "link/block_validation.h"
#include "link/tile_iterator.h"

namespace {

bool isReplacingCommand(std::int32_t command) {
    return command == cmdNewPanorama || command == cmdOpenTemplate || command == cmdNewEmpty;
}

} // namespace

LinkExchange::LinkExchange(std::unique_ptr<IPCChannel> channel, EditorWindow& window,
                           PaintPrograms& paintPrograms, ExchangeEditor& editor)
    : channel_(std::move(channel)), window_(window), paintPrograms_(paintPrograms),
      editor_(editor) {}

bool LinkExchange::runPass() {
    bool progressed = mode_ == TransferMode::Receiving ? receivePass() : sendPass();
    if (paintPrograms_.collectEnded(recordedPeer()) && recordedPeer() == 0) {
        // The paint program ended while a plug-in host, not the program, was the link's
        // peer: its end counts as the peer's end.
        mode_ = TransferMode::Receiving;
        peerGone();
        progressed = true;
    }
    return progressed;
}

void LinkExchange::close() {
    channel_->cancelPeer();
    channel_->closeChannel();
}

std::uint32_t LinkExchange::takePaintProgramBackAsPeer() {
    IPCBlock& block = channel_->block();
    if (block.pluginProcessId == 0) {
        // A plug-in run closed its side: the paint program it ran in is the peer again.
        if (const pid_t program = paintPrograms_.latestRunning()) {
            channel_->setPeerProcessId(std::uint32_t(program));
        }
    }
    return block.pluginProcessId;
}

bool LinkExchange::clearEndOfClosedPeer(std::uint32_t recordedBefore) {
    if (recordedBefore != 0 || channel_->block().command != cmdPeerGone) {
        return false;
    }
    // The process that ended had closed its side of the link first: a plug-in host after
    // its run, not a paint program that went away.
    channel_->block().command = cmdIdle;
    return true;
}

void LinkExchange::exchangeAborted(std::uint32_t recordedBefore) {
    mode_ = TransferMode::Receiving;
    if (clearEndOfClosedPeer(recordedBefore)) {
        return;
    }
    // The peer's end or its cancel; a peer that cancelled may already have written its
    // command field again, so only the end, which nobody overwrites, is read back.
    if (channel_->block().command != cmdPeerGone) {
        peerCancelled();
        return;
    }
    const bool paintProgramEnded = paintPrograms_.started(pid_t(recordedBefore));
    paintPrograms_.endSeen(pid_t(recordedBefore));
    if (!paintProgramEnded && paintPrograms_.latestRunning() != 0) {
        // A plug-in host went away in its run (a paint program kills it when the user cancels
        // its progress) while the paint program started here goes on: the run is over as
        // after a cancel, and the canvas and its view stay for the paint still to come.
        peerCancelled();
        return;
    }
    peerGone();
}

IPCChannel::Check LinkExchange::beginPass(TransferMode mode) {
    const std::uint32_t recorded = takePaintProgramBackAsPeer();
    const IPCChannel::Check check =
        mode == TransferMode::Receiving ? channel_->checkToRead() : channel_->checkToWrite();
    if (check == IPCChannel::Check::Aborted) {
        exchangeAborted(recorded);
    }
    return check;
}

bool LinkExchange::receivePass() {
    if (const IPCChannel::Check check = beginPass(TransferMode::Receiving);
        check != IPCChannel::Check::Ready) {
        return check == IPCChannel::Check::Aborted;
    }
    const IPCBlock& header = takeHeader();
    // A block cut short while it was copied reads as zeros: nothing of it is used.
    if (channel_->repairIfShrunk()) {
        abandon(shrunkBlockText);
        return true;
    }
    if (const char* problem = checkReceivedStep(header, editor_.panorama().canvasSize())) {
        abandon(problem);
        return true;
    }
    receiveTile(header);
    channel_->doneReading();
    return true;
}

void LinkExchange::receiveTile(const IPCBlock& header) {
    viewAwaited_ = false;
    if (isFirstTile(header.tile)) {
        receiveFirstTile(header);
    }
    const int width = tileWidth(header.tile);
    const int height = tileHeight(header.tile);
    if (header.applyPaint && width > 0 && height > 0) {
        PaintedSixImage& document = editor_.panorama();
        const bool wasModified = document.modified();
        document.recordPaintedTile({header.tile.left, header.tile.top}, {width, height},
                                   blockCanvasSize(header), tileBytesPerPixel,
                                   channel_->block().pixels);
        editor_.paintRecorded(wasModified);
    }
    if (isLastTile(header.tile, blockCanvasSize(header))) {
        receiveLastTile(header);
    }
}

void LinkExchange::receiveFirstTile(const IPCBlock& header) {
    editor_.setViewAngles(header.heading, header.pitch);
    const float heading = editor_.viewHeading(), pitch = editor_.viewPitch();
    PaintedSixImage& document = editor_.panorama();
    // A canvas rendered or reset here shows, and takes paint back at, the exposure shown now.
    document.setCanvasExposure(editor_.exposure());
    if (header.applyPaint && (document.heading() != heading || document.pitch() != pitch)) {
        document.setView(heading, pitch);
        const BusyCursor busy(window_);
        document.renderSentView(blockCanvasSize(header));
    }
    if (document.canvasSize().width == 0) {
        document.setView(heading, pitch);
        document.resetCanvas(blockCanvasSize(header));
        document.setFieldOfView(calculateNominalFOV(document, blockCanvasSize(header)));
    }
    if (isReplacingCommand(header.command)) {
        editor_.replaceByCommand(header.command, header);
    }
    // The document may be another one now.
    if (header.canvasKind == commandCanvas) {
        editor_.panorama().excludeTopRow();
    } else if (header.canvasKind == paintedCanvas) {
        editor_.panorama().excludeCorners();
    }
}

void LinkExchange::receiveLastTile(const IPCBlock& header) {
    PaintedSixImage& document = editor_.panorama();
    if (header.applyPaint) {
        if (document.fieldOfView().horizontal == 0.0f) {
            document.setFieldOfView(calculateNominalFOV(document, document.canvasSize()));
        }
        editor_.projectPaint();
    }
    editor_.exchangeEnded();
    switch (header.command) {
    case cmdNewPanorama:
    case cmdOpenTemplate:
    case cmdNewEmpty:
    case cmdActivate:
        window_.showNormal();
        window_.bringToFront();
        window_.requestRedraw();
        break;
    case cmdShift:
        shiftView(header);
        return;
    default:
        break;
    }
    // After its canvas every run but a shift waits for the next view.
    viewAwaited_ = true;
}

void LinkExchange::shiftView(const IPCBlock& header) {
    const float amount = float(storedShiftDegrees()) * degreesToRadians;
    // Finite values can still add up to an infinite view: that view is refused, and the one
    // the canvas had is kept.
    const float heading = editor_.viewHeading() + amount * header.headingMultiplier;
    const float pitch = editor_.viewPitch() + amount * header.pitchMultiplier;
    if (const char* problem = checkShiftedView(heading, pitch)) {
        abandon(problem);
        return;
    }
    editor_.setViewAngles(heading, pitch);
    editor_.panorama().setView(editor_.viewHeading(), editor_.viewPitch());
    sendView(blockCanvasSize(header));
}

void LinkExchange::sendView(IntSize canvas) {
    viewAwaited_ = false;
    editor_.panorama().setCanvasExposure(editor_.exposure());
    {
        const BusyCursor busy(window_);
        editor_.panorama().renderSentView(canvas);
    }
    sendCanvas_ = canvas;
    firstTile(canvas, sendTile_);
    channel_->block().tile = sendTile_;
    mode_ = TransferMode::Sending;
}

bool LinkExchange::sendPass() {
    if (const IPCChannel::Check check = beginPass(TransferMode::Sending);
        check != IPCChannel::Check::Ready) {
        return check == IPCChannel::Check::Aborted;
    }
    IPCBlock& block = channel_->block();
    const int width = tileWidth(sendTile_);
    const int height = tileHeight(sendTile_);
    if (width > 0 && height > 0) {
        editor_.panorama().renderViewRegion({sendTile_.left, sendTile_.top}, {width, height},
                                            sendCanvas_, tileBytesPerPixel, block.pixels);
    }
    const bool more = nextTile(sendCanvas_, sendTile_);
    block.tile = sendTile_;
    if (!more) {
        nameSentViewInBlock();
        mode_ = TransferMode::Receiving;
    }
    channel_->doneWriting();
    return true;
}

void LinkExchange::peerGone() {
    viewAwaited_ = false;
    editor_.peerEnded();
    channel_->block().command = cmdIdle;
    editor_.panorama().setFieldOfView({});
    window_.showNormal();
}

void LinkExchange::peerCancelled() {
    viewAwaited_ = false;
    if (peerAlive() || paintPrograms_.anyRunning()) {
        window_.hide();
    }
    mode_ = TransferMode::Receiving;
    channel_->block().command = cmdIdle;
}

void LinkExchange::abandon(const char* text) {
    channel_->abandonExchange(text);
    // The view the block names is the editor's to keep: the next run checks its canvas
    // against the view last sent, not against what a broken run left there.
    nameSentViewInBlock();
    viewAwaited_ = false;
    mode_ = TransferMode::Receiving;
    channel_->block().command = cmdIdle;
}

void LinkExchange::nameSentViewInBlock() {
    IPCBlock& block = channel_->block();
    block.heading = editor_.panorama().heading();
    block.pitch = editor_.panorama().pitch();
}

bool LinkExchange::pluginAwaitsView() {
    return viewAwaited_ && peerAlive();
}
