#include "tests/plugins/test_editor.h"

#include "link/canvas_mark.h"
#include "link/tile_iterator.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// A wait of the test's editor that goes on this long has hung.
constexpr int watchdogSeconds = 60;

} // namespace

void useOwnLinkName() {
    static int serial = 0;
    const std::string name =
        "HalvorenTest" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    setenv("HALVOREN_LINK_NAME", name.c_str(), 1);
    setenv("HALVOREN_DEBUGPRINT_NAME", (name + "_DebugPrint").c_str(), 1);
}

TestEditor::TestEditor() {
    ChannelOpening opening = createChannel();
    if (!opening.channel) {
        throw std::runtime_error(!opening.text.empty() ? opening.text : "no channel");
    }
    channel_ = std::move(opening.channel);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    watchdog_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = watchdog_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, watchdog_, &event);
}

TestEditor::~TestEditor() {
    channel_.reset();
    close(watchdog_);
    close(epoll_);
}

void TestEditor::handOver(float heading, float pitch, IntSize canvas) {
    block().heading = heading;
    block().pitch = pitch;
    block().canvasWidth = canvas.width;
    block().canvasHeight = canvas.height;
}

void TestEditor::watch(int descriptor) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = descriptor;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event);
    watched_ = descriptor;
}

bool TestEditor::wait(bool toWrite) {
    itimerspec timer{};
    timer.it_value.tv_sec = watchdogSeconds;
    timerfd_settime(watchdog_, 0, &timer, nullptr);
    const bool ready = toWrite ? channel_->waitToWrite(epoll_) : channel_->waitToRead(epoll_);
    if (!ready && block().command != cmdCancelled && block().command != cmdPeerGone) {
        // Only the host's end or the watchdog wakes the wait otherwise; either way the
        // plug-in did not do its part.
        std::fprintf(stderr, "the plug-in did not answer (its host ended or hung)\n");
    }
    return ready;
}

bool TestEditor::receiveCanvas(ReceivedCanvas& received, int tilesToReceive) {
    received.tiles.clear();
    for (int count = 0; tilesToReceive < 0 || count < tilesToReceive; ++count) {
        if (!wait(false)) {
            return false;
        }
        const IPCBlock& b = block();
        if (received.tiles.empty()) {
            received.command = b.command;
            received.applyPaint = b.applyPaint;
            received.canvasKind = b.canvasKind;
            received.headingMultiplier = b.headingMultiplier;
            received.pitchMultiplier = b.pitchMultiplier;
            received.canvas = HostImage{b.canvasWidth, b.canvasHeight, {}};
            received.canvas.pixels.resize(received.canvas.rowBytes() * std::size_t(b.canvasHeight));
        }
        const TileRect tile = b.tile;
        received.tiles.push_back(tile);
        const std::size_t row = std::size_t(tileWidth(tile)) * 3;
        for (int y = tile.top; y < tile.bottom; ++y) {
            std::memcpy(received.canvas.pixels.data() +
                            std::size_t(y) * received.canvas.rowBytes() +
                            std::size_t(tile.left) * 3,
                        b.pixels + std::size_t(y - tile.top) * row, row);
        }
        const bool last = isLastTile(tile, {b.canvasWidth, b.canvasHeight});
        channel_->doneReading();
        if (last) {
            break;
        }
    }
    return true;
}

bool TestEditor::sendView(const HostImage& view, float heading, float pitch, int tilesToSend) {
    const IntSize canvas{block().canvasWidth, block().canvasHeight};
    TileRect tile;
    firstTile(canvas, tile);
    for (int count = 0; tilesToSend < 0 || count < tilesToSend; ++count) {
        if (!wait(true)) {
            return false;
        }
        const std::size_t row = std::size_t(tileWidth(tile)) * 3;
        for (int y = tile.top; y < tile.bottom; ++y) {
            std::memcpy(block().pixels + std::size_t(y - tile.top) * row,
                        view.pixels.data() + std::size_t(y) * view.rowBytes() +
                            std::size_t(tile.left) * 3,
                        row);
        }
        const bool more = nextTile(canvas, tile);
        block().tile = tile;
        if (!more) {
            block().heading = heading;
            block().pitch = pitch;
        }
        channel_->doneWriting();
        if (!more) {
            break;
        }
    }
    return true;
}

bool TestEditor::tileWaiting() {
    return channel_->checkToRead() == IPCChannel::Check::Ready;
}

HostImage patternCanvas(IntSize size, std::uint32_t seed) {
    HostImage image{size.width, size.height, {}};
    image.pixels.resize(image.rowBytes() * std::size_t(size.height));
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : image.pixels) {
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    return image;
}

void setCorners(HostImage& image, std::uint32_t colour) {
    stampCanvasMark({image.pixels.data(), image.width, image.height, image.rowBytes(), 3,
                     ByteOrder::RedGreenBlue},
                    colour);
}
