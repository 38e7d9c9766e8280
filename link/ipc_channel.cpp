// The wait protocol of the link: each side sets the other's events in the block and rings its
// doorbell; a wait polls this side's doorbell, the peer's process and the caller's input.
#include "link/ipc_channel.h"

#include "link/debug_print.h"
#include "platform/file_descriptor.h"
#include "platform/message_sink.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A side answers within this time on the common path; only after it do waits watch input.
constexpr long firstWaitNanoseconds = 100'000'000;

timespec now() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

long nanosecondsBetween(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1'000'000'000L + (to.tv_nsec - from.tv_nsec);
}

bool ipcTracing() {
    return std::getenv("HALVOREN_DEBUG_IPC") != nullptr;
}

} // namespace

IPCChannel::~IPCChannel() {
    closeChannel();
}

NamedEvent& IPCChannel::cancelEvent() noexcept {
    return event(side_ == editorSide ? ChannelEvent::PluginCancel : ChannelEvent::AppCancel);
}

NamedEvent& IPCChannel::dataEvent(Operation operation) noexcept {
    if (side_ == editorSide) {
        return event(operation == Operation::Write ? ChannelEvent::PluginRead
                                                   : ChannelEvent::PluginWrite);
    }
    return event(operation == Operation::Write ? ChannelEvent::AppRead : ChannelEvent::AppWrite);
}

std::uint32_t& IPCChannel::peerProcessIdField() noexcept {
    return side_ == editorSide ? block_->pluginProcessId : block_->editorProcessId;
}

bool IPCChannel::waitToWrite(int inputDescriptor) noexcept {
    return wait(Operation::Write, inputDescriptor);
}

bool IPCChannel::waitToRead(int inputDescriptor) noexcept {
    return wait(Operation::Read, inputDescriptor);
}

IPCChannel::Check IPCChannel::checkToWrite() noexcept {
    return check(Operation::Write);
}

IPCChannel::Check IPCChannel::checkToRead() noexcept {
    return check(Operation::Read);
}

IPCChannel::Seen IPCChannel::look(Operation operation, bool peerEnded) noexcept {
    // Rings that arrive after this are still queued for the next poll, so none is missed.
    doorbell_.drain();
    // The order is the precedence: cancel before data, data before the peer's end.
    if (cancelEvent().isSet()) {
        return Seen::Cancel;
    }
    if (dataEvent(operation).isSet()) {
        return Seen::Data;
    }
    return peerEnded ? Seen::PeerEnded : Seen::Nothing;
}

bool IPCChannel::conclude(Operation operation, Seen seen) noexcept {
    switch (seen) {
    case Seen::Data:
        dataEvent(operation).reset();
        trace(operation, "done");
        return true;
    case Seen::Cancel:
        resetEvents();
        block_->command = endedWith_ = cmdCancelled;
        break;
    case Seen::PeerEnded:
        block_->command = endedWith_ = cmdPeerGone;
        peerProcess_.close();
        peerProcessId_ = 0;
        peerProcessIdField() = 0;
        resetEvents();
        break;
    case Seen::Nothing:
        return false;
    }
    trace(operation, "aborted");
    return false;
}

bool IPCChannel::wait(Operation operation, int inputDescriptor) noexcept {
    endedWith_ = cmdIdle;
    if (!isOpen()) {
        return false;
    }
    const timespec start = now();
    bool firstWait = true;
    bool peerEnded = false;
    bool inputArrived = false;
    for (;;) {
        if (repairIfShrunk()) {
            abandonExchange(shrunkBlockText);
            return false;
        }
        const Seen seen = look(operation, peerEnded);
        if (seen != Seen::Nothing) {
            return conclude(operation, seen);
        }
        if (inputArrived) {
            return false; // nothing changes, nothing is traced
        }
        // Looked up at every wake-up, so that a plug-in that opens while the editor waits
        // (its open rings the editor) is watched from then on.
        const int peer = peerProcess();
        std::array<pollfd, 3> watched{};
        nfds_t count = 0;
        watched[count++] = {.fd = doorbell_.descriptor(), .events = POLLIN, .revents = 0};
        const nfds_t peerIndex = count;
        if (peer >= 0) {
            watched[count++] = {.fd = peer, .events = POLLIN, .revents = 0};
        }
        const nfds_t inputIndex = count;
        if (!firstWait && inputDescriptor >= 0) {
            watched[count++] = {.fd = inputDescriptor, .events = POLLIN, .revents = 0};
        }
        timespec remaining{};
        const timespec* limit = nullptr;
        if (firstWait) {
            const long left = firstWaitNanoseconds - nanosecondsBetween(start, now());
            if (left <= 0) {
                firstWait = false;
                continue;
            }
            remaining.tv_sec = left / 1'000'000'000L;
            remaining.tv_nsec = left % 1'000'000'000L;
            limit = &remaining;
        }
        const int ready = ::ppoll(watched.data(), count, limit, nullptr);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false; // the descriptors are broken; nothing can arrive any more
        }
        if (ready == 0) {
            firstWait = false;
            continue;
        }
        peerEnded = peer >= 0 && readableOrClosed(watched[peerIndex].revents);
        inputArrived = inputIndex < count && readableOrClosed(watched[inputIndex].revents);
    }
}

IPCChannel::Check IPCChannel::check(Operation operation) noexcept {
    endedWith_ = cmdIdle;
    if (!isOpen()) {
        return Check::Aborted;
    }
    if (repairIfShrunk()) {
        abandonExchange(shrunkBlockText);
        return Check::Aborted;
    }
    const int peer = peerProcess();
    bool peerEnded = false;
    if (peer >= 0) {
        pollfd entry{.fd = peer, .events = POLLIN, .revents = 0};
        peerEnded = ::poll(&entry, 1, 0) == 1 && readableOrClosed(entry.revents);
    }
    const Seen seen = look(operation, peerEnded);
    if (seen == Seen::Nothing) {
        return Check::NotYet;
    }
    return conclude(operation, seen) ? Check::Ready : Check::Aborted;
}

void IPCChannel::doneWriting() noexcept {
    if (!isOpen()) {
        return;
    }
    setAndRing(side_ == editorSide ? ChannelEvent::AppWrite : ChannelEvent::PluginWrite);
    if (ipcTracing()) {
        debugPrint(side_ == editorSide ? "App: doneWriting finished"
                                       : "Plugin: doneWriting finished");
    }
}

void IPCChannel::doneReading() noexcept {
    if (!isOpen()) {
        return;
    }
    block_->readFlag = 1;
    setAndRing(side_ == editorSide ? ChannelEvent::AppRead : ChannelEvent::PluginRead);
    if (ipcTracing()) {
        debugPrint(side_ == editorSide ? "App: doneReading finished"
                                       : "Plugin: doneReading finished");
    }
}

void IPCChannel::cancelPeer() noexcept {
    if (!isOpen()) {
        return;
    }
    setAndRing(side_ == editorSide ? ChannelEvent::AppCancel : ChannelEvent::PluginCancel);
}

void IPCChannel::resetEvents() noexcept {
    if (!isOpen()) {
        return;
    }
    event(ChannelEvent::PluginWrite).reset();
    event(ChannelEvent::AppWrite).reset();
    event(ChannelEvent::PluginCancel).reset();
    event(ChannelEvent::AppCancel).reset();
    event(ChannelEvent::PluginRead).set();
    event(ChannelEvent::AppRead).set();
    ringPeer();
}

int IPCChannel::peerProcess() noexcept {
    if (!isOpen()) {
        return -1;
    }
    // The handle follows the process id in the block: a new peer replaces the one cached.
    const std::uint32_t recorded = peerProcessIdField();
    if (recorded != 0 && recorded != peerProcessId_) {
        // An id that cannot be opened is no peer; it is tried again at the next wait.
        peerProcess_ = ProcessHandle::open(pid_t(recorded));
        peerProcessId_ = peerProcess_.valid() ? recorded : 0;
    }
    return peerProcess_.descriptor();
}

bool IPCChannel::peerAlive() noexcept {
    return peerProcess() >= 0 && !peerProcess_.hasEnded();
}

void IPCChannel::setPeerProcessId(std::uint32_t processId) noexcept {
    if (isOpen()) {
        peerProcessIdField() = processId;
    }
}

IPCChannel::Descriptors IPCChannel::waitDescriptors() noexcept {
    return {doorbell_.descriptor(), peerProcess()};
}

void IPCChannel::abandonExchange(const char* text) noexcept {
    if (!isOpen()) {
        return;
    }
    cancelPeer();
    block_->command = endedWith_ = cmdCancelled;
    try {
        showModuleMessage(text != nullptr ? text : "", MessageIcon::Warning);
    } catch (...) {
    }
}

void IPCChannel::setAndRing(ChannelEvent which) noexcept {
    event(which).set();
    ringPeer();
}

void IPCChannel::ringPeer() noexcept {
    const std::uint32_t peer = peerProcessIdField();
    if (peer == 0) {
        return;
    }
    // The peer's token lies beside the read event it waits for.
    const std::uint64_t token = event(peerTokenEvent()).tag();
    if (peer != peerDoorbellId_ || token != peerDoorbellToken_) {
        try {
            peerDoorbell_ = doorbellName(link_, side_ != editorSide, peer, token);
            peerDoorbellId_ = peer;
            peerDoorbellToken_ = token;
        } catch (...) {
            return;
        }
    }
    doorbell_.ring(peerDoorbell_);
}

void IPCChannel::trace(Operation operation, const char* outcome) const noexcept {
    if (!ipcTracing()) {
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%s: %s %s", side_ == editorSide ? "App" : "Plugin",
                  operation == Operation::Write ? "waitToWrite" : "waitToRead", outcome);
    debugPrint(line);
}
