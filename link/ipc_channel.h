// One side's hold on the link between the editor and a plug-in: the shared block, its six
// manual-reset events and the other side's process. The editor creates the channel at start
// (which also keeps a second editor from running) and a plug-in opens it for one filter run.
// The sides take turns: a side writes the block between a successful waitToWrite and
// doneWriting, and reads it between a successful waitToRead and doneReading.
//
// Every wait really blocks: on this side's doorbell (rung by the other side whenever it sets
// an event), on the other side's process and, after the first 100 milliseconds, on an input
// descriptor the caller may pass. A caller with an event loop can instead watch
// waitDescriptors() and call checkToWrite or checkToRead when one of them becomes readable.
// Nothing here throws or starts a thread.
#pragma once

#include "link/channel_names.h"
#include "link/ipc_block.h"
#include "platform/doorbell.h"
#include "platform/named_event.h"
#include "platform/process_handle.h"
#include "platform/shared_memory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The refusal of an exchange whose block or events another program cut short.
inline constexpr const char* shrunkBlockText =
    "Halvoren's shared memory was cut short by another program; command cancelled.";

class IPCChannel {
public:
    enum Side : std::int32_t { pluginSide = 0, editorSide = 1 };

    // The answer of a look without blocking.
    enum class Check { Ready, Aborted, NotYet };

    static constexpr int noInput = -1;

    ~IPCChannel();
    IPCChannel(const IPCChannel&) = delete;
    IPCChannel& operator=(const IPCChannel&) = delete;

    // True when this side may now write (read) the block. False when the other side
    // cancelled (the command field is then cmdCancelled), when its process ended
    // (cmdPeerGone), or when inputDescriptor became readable (nothing changed).
    bool waitToWrite(int inputDescriptor = noInput) noexcept;
    bool waitToRead(int inputDescriptor = noInput) noexcept;

    // The same decision without blocking; NotYet when nothing has happened yet.
    Check checkToWrite() noexcept;
    Check checkToRead() noexcept;

    void doneWriting() noexcept;
    void doneReading() noexcept;
    // Gives up the exchange: the other side's current or next wait returns false.
    void cancelPeer() noexcept;
    // Back to the start state: no write or cancel set, both read events set.
    void resetEvents() noexcept;

    // The other side's process as a pollable descriptor, or -1 when no process id is known
    // (or it cannot be opened).
    int peerProcess() noexcept;
    // Whether the other side's process is known and still running.
    bool peerAlive() noexcept;
    // Stores a process id in the other side's process-id field.
    void setPeerProcessId(std::uint32_t processId) noexcept;

    // The descriptors a wait blocks on: this side's doorbell and the other side's process
    // (-1 when none is known). The second may change after every wait.
    struct Descriptors {
        int doorbell = -1;
        int peer = -1;
    };
    Descriptors waitDescriptors() noexcept;

    // Ends this side's use of the channel; also done by the destructor.
    void closeChannel() noexcept;

    // Whether another process cut the block or an event short (truncated its object) since
    // the last look: each is given back its size and mapped again, and the block its version
    // and this side's process id; the caller then refuses the current exchange. The editor's
    // mappings are guarded (shrink_guard.h), so that a touch of a shrunk one reads zeros
    // until then instead of ending the program. Waits and checks look by themselves.
    bool repairIfShrunk() noexcept;

    // Ends the current exchange because of a bad value the other side wrote: shows text in
    // the module's message box, cancels the other side and marks the exchange cancelled.
    void abandonExchange(const char* text) noexcept;

    // Why the last wait or check ended the exchange: cmdCancelled or cmdPeerGone, as it also
    // wrote into the block's command field, or cmdIdle when it did not. Kept on this side,
    // since the other side may overwrite the block (or cut it short) at any moment.
    std::int32_t waitEndedWith() const noexcept { return endedWith_; }

    IPCBlock& block() noexcept { return *block_; }
    const IPCBlock& block() const noexcept { return *block_; }
    Side side() const noexcept { return side_; }
    bool isOpen() const noexcept { return block_ != nullptr; }

private:
    friend struct ChannelBuilder;
    enum class Seen { Nothing, Cancel, Data, PeerEnded };
    enum class Operation { Write, Read };

    IPCChannel() = default;

    NamedEvent& event(ChannelEvent which) noexcept {
        return events_[static_cast<std::size_t>(which)];
    }
    NamedEvent& cancelEvent() noexcept;
    NamedEvent& dataEvent(Operation operation) noexcept;
    std::uint32_t& peerProcessIdField() noexcept;

    bool wait(Operation operation, int inputDescriptor) noexcept;
    Check check(Operation operation) noexcept;
    Seen look(Operation operation, bool peerEnded) noexcept;
    bool conclude(Operation operation, Seen seen) noexcept;
    void setAndRing(ChannelEvent which) noexcept;
    void ringPeer() noexcept;
    // The events that carry each side's doorbell token: the read event that side waits for.
    ChannelEvent ownTokenEvent() const noexcept {
        return side_ == editorSide ? ChannelEvent::PluginRead : ChannelEvent::AppRead;
    }
    ChannelEvent peerTokenEvent() const noexcept {
        return side_ == editorSide ? ChannelEvent::AppRead : ChannelEvent::PluginRead;
    }
    void trace(Operation operation, const char* outcome) const noexcept;

    Side side_ = pluginSide;
    std::int32_t endedWith_ = cmdIdle;
    ProcessHandle peerProcess_;
    std::uint32_t peerProcessId_ = 0; // whose process peerProcess_ is
    SharedMemory mapping_;
    std::array<NamedEvent, channelEventCount> events_;
    IPCBlock* block_ = nullptr;

    Doorbell doorbell_;
    std::string link_;
    std::uint64_t doorbellToken_ = 0;
    std::string peerDoorbell_; // name of the doorbell of peerDoorbellId_ and its token
    std::uint32_t peerDoorbellId_ = 0;
    std::uint64_t peerDoorbellToken_ = 0;
};

// The result of creating or opening the channel: a text for the user, or a channel.
struct ChannelOpening {
    std::unique_ptr<IPCChannel> channel;
    std::string text;
};

// Editor side: creates the block; refuses when an editor already holds it. A block left by
// an editor that is no longer running is taken over.
ChannelOpening createChannel() noexcept;

// Plug-in side: opens the block of the running editor.
ChannelOpening openChannel() noexcept;
