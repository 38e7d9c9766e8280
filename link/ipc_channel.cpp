#include "link/ipc_channel.h"

#include "link/debug_print.h"
#include "platform/message_sink.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

namespace {

constexpr const char* alreadyRunningText =
    "Halvoren is already running.\n\nOnly one copy of Halvoren may be running at any time.\n\n"
    "If you can't find the other copy of Halvoren,\ntry the 'Launch Halvoren' plugin command in "
    "your paint program,\nor try exiting your paint program.";
constexpr const char* noSharedMemoryText =
    "Halvoren couldn't create or open shared memory.\n\nTry closing some other applications and "
    "restarting\nboth Halvoren and your paint program.";
constexpr const char* editorVersionText =
    "Halvoren plugin version mismatch.\n\nTry removing, then re-installing Halvoren.";
constexpr const char* notRunningText =
    "Halvoren is not running; command cancelled.\n\nYou must start Halvoren.exe BEFORE invoking "
    "this\nplugin command.";
constexpr const char* pluginVersionText =
    "Halvoren plugin version mismatch.\nTry removing, then re-installing Halvoren.";

// A side answers within this time on the common path; only after it do waits watch input.
constexpr long firstWaitNanoseconds = 100'000'000;

// Creating races with another editor that starts or ends at the same moment; a few rounds
// settle who holds the block.
constexpr int createAttempts = 8;

std::uint32_t thisProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

timespec now() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

long nanosecondsBetween(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1'000'000'000L + (to.tv_nsec - from.tv_nsec);
}

bool readableOrClosed(short revents) {
    return (revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool ipcTracing() {
    return std::getenv("HALVOREN_DEBUG_IPC") != nullptr;
}

} // namespace

// Builds channels; a friend, so that only createChannel and openChannel make them.
struct ChannelBuilder {
    static IPCChannel* make(IPCChannel::Side side) noexcept {
        IPCChannel* channel = new (std::nothrow) IPCChannel;
        if (channel == nullptr) {
            return nullptr;
        }
        channel->side_ = side;
        try {
            channel->link_ = linkName();
        } catch (...) {
            delete channel;
            return nullptr;
        }
        return channel;
    }

    // Whether the block that an editor of another version made is held by that editor: it
    // does not know our lock, so its recorded process is all there is to go by.
    static bool otherVersionRunning(const SharedMemory& memory) noexcept {
        std::uint16_t version = 0;
        std::uint32_t editor = 0;
        if (!memory.readAt(offsetof(IPCBlock, version), &version, sizeof version) ||
            !memory.readAt(offsetof(IPCBlock, editorProcessId), &editor, sizeof editor)) {
            return false;
        }
        return version != 0 && version != ipcVersion && editor != 0 && editor != thisProcessId() &&
               processExists(pid_t(editor));
    }

    static void removeNames(const std::string& link) noexcept {
        SharedMemory::remove(link);
        for (std::size_t i = 0; i < channelEventCount; ++i) {
            try {
                NamedEvent::remove(eventName(link, ChannelEvent(i)));
            } catch (...) {
            }
        }
    }

    // Creates (editor) or opens (plug-in) the six events and binds this side's doorbell.
    static bool attach(IPCChannel& channel, bool creating) noexcept {
        bool done = true;
        try {
            for (std::size_t i = 0; i < channelEventCount && done; ++i) {
                const std::string name = eventName(channel.link_, ChannelEvent(i));
                done = creating ? channel.events_[i].create(name) : channel.events_[i].open(name);
            }
            done = done &&
                   channel.doorbell_.bind(doorbellName(channel.link_, creating, thisProcessId()));
        } catch (...) {
            done = false;
        }
        if (!done) {
            for (NamedEvent& event : channel.events_) {
                event.close();
            }
            channel.doorbell_.close();
        }
        return done;
    }

    static const char* create(IPCChannel& channel) noexcept {
        SharedMemory& memory = channel.mapping_;
        for (int attempt = 0; attempt < createAttempts; ++attempt) {
            SharedMemory::Result result = memory.createNew(channel.link_);
            const bool created = result == SharedMemory::Result::Done;
            if (result == SharedMemory::Result::Exists) {
                result = memory.openExisting(channel.link_);
                if (result == SharedMemory::Result::Missing) {
                    continue; // its editor just ended; try to create it again
                }
            }
            if (result != SharedMemory::Result::Done) {
                return noSharedMemoryText;
            }
            if (!memory.lockExclusive()) {
                // A live editor holds the block; it is left as it is.
                const bool held = errno == EAGAIN;
                memory.close();
                return held ? alreadyRunningText : noSharedMemoryText;
            }
            if (memory.removed()) {
                memory.close(); // replaced while we were looking at it
                continue;
            }
            if (!created) {
                if (otherVersionRunning(memory)) {
                    memory.close();
                    return editorVersionText;
                }
                // Left behind by an editor that is gone: take its names over.
                memory.close();
                removeNames(channel.link_);
                continue;
            }
            return build(channel);
        }
        memory.close();
        return noSharedMemoryText;
    }

    static const char* build(IPCChannel& channel) noexcept {
        SharedMemory& memory = channel.mapping_;
        if (!memory.resizeAndMap(sizeof(IPCBlock))) {
            removeNames(channel.link_);
            memory.close();
            return noSharedMemoryText;
        }
        std::memset(memory.data(), 0, sizeof(IPCBlock));
        auto* block = static_cast<IPCBlock*>(memory.data());
        block->version = ipcVersion;
        if (!attach(channel, true)) {
            removeNames(channel.link_);
            memory.close();
            return noSharedMemoryText;
        }
        channel.block_ = block;
        block->readFlag = 0;
        block->editorProcessId = thisProcessId();
        channel.setAndRing(ChannelEvent::AppRead); // a plug-in may write first
        return block->version != ipcVersion ? editorVersionText : nullptr;
    }

    static const char* open(IPCChannel& channel) noexcept {
        SharedMemory& memory = channel.mapping_;
        const SharedMemory::Result result = memory.openExisting(channel.link_);
        if (result == SharedMemory::Result::Missing || result == SharedMemory::Result::NotOurs) {
            return notRunningText;
        }
        if (result != SharedMemory::Result::Done) {
            return noSharedMemoryText;
        }
        // A block whose editor is gone (it crashed) is not a running editor.
        if (!memory.lockedElsewhere()) {
            memory.close();
            return notRunningText;
        }
        // The version is compared before anything is written: a block of another layout is
        // not ours to write into.
        std::uint16_t version = 0;
        if (!memory.readAt(offsetof(IPCBlock, version), &version, sizeof version)) {
            memory.close();
            return noSharedMemoryText;
        }
        if (version != ipcVersion || memory.size() != sizeof(IPCBlock)) {
            memory.close();
            return pluginVersionText;
        }
        if (!memory.map() || memory.mappedSize() != sizeof(IPCBlock)) {
            memory.close();
            return noSharedMemoryText;
        }
        if (!attach(channel, false)) {
            memory.close();
            return noSharedMemoryText;
        }
        channel.block_ = static_cast<IPCBlock*>(memory.data());
        channel.block_->pluginProcessId = thisProcessId();
        channel.setAndRing(ChannelEvent::PluginRead); // the editor may write
        return channel.block_->version != ipcVersion ? pluginVersionText : nullptr;
    }
};

namespace {

ChannelOpening finish(IPCChannel* channel, const char* text) {
    ChannelOpening opening;
    opening.text = text;
    if (text == nullptr) {
        opening.channel.reset(channel);
    } else {
        delete channel;
    }
    return opening;
}

} // namespace

ChannelOpening createChannel() noexcept {
    IPCChannel* channel = ChannelBuilder::make(IPCChannel::editorSide);
    if (channel == nullptr) {
        return {nullptr, noSharedMemoryText};
    }
    return finish(channel, ChannelBuilder::create(*channel));
}

ChannelOpening openChannel() noexcept {
    IPCChannel* channel = ChannelBuilder::make(IPCChannel::pluginSide);
    if (channel == nullptr) {
        return {nullptr, noSharedMemoryText};
    }
    return finish(channel, ChannelBuilder::open(*channel));
}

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
        block_->command = cmdCancelled;
        break;
    case Seen::PeerEnded:
        block_->command = cmdPeerGone;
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
    if (!isOpen()) {
        return false;
    }
    const timespec start = now();
    bool firstWait = true;
    bool peerEnded = false;
    bool inputArrived = false;
    for (;;) {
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
    if (!isOpen()) {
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
    block_->command = cmdCancelled;
    try {
        showModuleMessage(text != nullptr ? text : "", MessageIcon::Warning);
    } catch (...) {
    }
}

void IPCChannel::closeChannel() noexcept {
    if (block_ != nullptr) {
        if (side_ == editorSide) {
            block_->editorProcessId = 0;
        } else {
            block_->pluginProcessId = 0;
            block_->command = cmdIdle;
        }
    }
    // The editor removes the names it made, unless somebody replaced them meanwhile; whoever
    // still has the block open keeps it until closing.
    if (side_ == editorSide && block_ != nullptr && !mapping_.removed()) {
        ChannelBuilder::removeNames(link_);
    }
    block_ = nullptr;
    for (NamedEvent& each : events_) {
        each.close();
    }
    peerProcess_.close();
    peerProcessId_ = 0;
    doorbell_.close();
    mapping_.close();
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
    if (peer != peerDoorbellId_) {
        try {
            peerDoorbell_ = doorbellName(link_, side_ != editorSide, peer);
            peerDoorbellId_ = peer;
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
