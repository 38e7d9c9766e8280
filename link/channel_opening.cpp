// Opening the link's block: the editor creates it (taking over one whose editor is gone, and
// refusing while another editor holds it), a plug-in opens the running editor's; each failure
// is one of the user's texts. Closing removes the names the editor made. Everything lives in
// the user's private folder; an object there that is not the user's own is refused by name.
#include "link/ipc_channel.h"
#include "platform/process_handle.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>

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

std::string noPrivateFolderText(const std::string& reason) {
    return std::string(noSharedMemoryText) + "\n\n" + reason +
           "\nHalvoren and its plug-ins meet in a folder that only you may use: your runtime "
           "folder ($XDG_RUNTIME_DIR), or else /dev/shm/halvoren-" +
           std::to_string(::geteuid()) + ", or else .cache/halvoren-link in your home folder.";
}

std::string foreignObjectText(const std::string& path) {
    return std::string(noSharedMemoryText) + "\n\n" + path +
           " is not Halvoren's: it is a link, another user's or open to other users. Remove "
           "it, then try again.";
}

// Creating races with another editor that starts or ends at the same moment; a few rounds
// settle who holds the block.
constexpr int createAttempts = 8;

std::uint32_t thisProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

} // namespace

// Builds channels; a friend, so that only createChannel and openChannel make them.
struct ChannelBuilder {
    static IPCChannel* make(IPCChannel::Side side, const std::string& link) noexcept {
        IPCChannel* channel = new (std::nothrow) IPCChannel;
        if (channel == nullptr) {
            return nullptr;
        }
        channel->side_ = side;
        try {
            channel->link_ = link;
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

    // Removes the doorbells of this link that processes which are gone left behind (a crash
    // leaves its socket file); a doorbell of a running process stays.
    static void sweepDoorbells(const std::string& link) noexcept {
        try {
            const std::filesystem::path folder = std::filesystem::path(link).parent_path();
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                const std::string path = entry.path().string();
                const std::uint32_t owner = doorbellProcess(link, path);
                if (owner != 0 && entry.is_socket(error) && !processExists(pid_t(owner))) {
                    std::filesystem::remove(entry.path(), error);
                }
            }
        } catch (...) {
            // What stays is only a file too many.
        }
    }

    // Binds this side's doorbell under a fresh random token, and leaves the token where the
    // other side looks for it. A name that is taken (which nobody can aim at) takes another.
    static bool bindDoorbell(IPCChannel& channel, bool creating) {
        std::random_device random;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::uint64_t token = (std::uint64_t(random()) << 32) | random();
            if (channel.doorbell_.bind(
                    doorbellName(channel.link_, creating, thisProcessId(), token))) {
                channel.doorbellToken_ = token;
                channel.event(creating ? ChannelEvent::PluginRead : ChannelEvent::AppRead)
                    .setTag(token);
                return true;
            }
            if (errno != EADDRINUSE) {
                return false;
            }
        }
        return false;
    }

    // Creates (editor) or opens (plug-in) the six events and binds this side's doorbell; the
    // text of what failed, or empty.
    static std::string attach(IPCChannel& channel, bool creating) noexcept {
        std::string failure;
        try {
            for (std::size_t i = 0; i < channelEventCount && failure.empty(); ++i) {
                const std::string name = eventName(channel.link_, ChannelEvent(i));
                const SharedMemory::Result result =
                    creating ? channel.events_[i].create(name) : channel.events_[i].open(name);
                if (result == SharedMemory::Result::NotOurs) {
                    failure = foreignObjectText(name);
                } else if (result != SharedMemory::Result::Done) {
                    failure = noSharedMemoryText;
                } else {
                    channel.events_[i].guardAgainstShrinking();
                }
            }
            if (failure.empty() && !bindDoorbell(channel, creating)) {
                failure = noSharedMemoryText;
            }
        } catch (...) {
            failure = noSharedMemoryText;
        }
        if (!failure.empty()) {
            for (NamedEvent& event : channel.events_) {
                event.close();
            }
            channel.doorbell_.close();
        }
        return failure;
    }

    static std::string create(IPCChannel& channel) {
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
            if (result == SharedMemory::Result::NotOurs) {
                return foreignObjectText(channel.link_);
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

    static std::string build(IPCChannel& channel) {
        SharedMemory& memory = channel.mapping_;
        // The other side may truncate the objects at any time. Guarded, a touch of one it cut
        // short reads zeros and is noticed, instead of ending the process (shrink_guard.h).
        memory.guardAgainstShrinking();
        if (!memory.resizeAndMap(sizeof(IPCBlock))) {
            removeNames(channel.link_);
            memory.close();
            return noSharedMemoryText;
        }
        sweepDoorbells(channel.link_);
        std::memset(memory.data(), 0, sizeof(IPCBlock));
        auto* block = static_cast<IPCBlock*>(memory.data());
        block->version = ipcVersion;
        if (std::string failure = attach(channel, true); !failure.empty()) {
            removeNames(channel.link_);
            memory.close();
            return failure;
        }
        channel.block_ = block;
        block->readFlag = 0;
        block->editorProcessId = thisProcessId();
        channel.setAndRing(ChannelEvent::AppRead); // a plug-in may write first
        return block->version != ipcVersion ? editorVersionText : "";
    }

    static std::string open(IPCChannel& channel) {
        SharedMemory& memory = channel.mapping_;
        const SharedMemory::Result result = memory.openExisting(channel.link_);
        if (result == SharedMemory::Result::Missing) {
            return notRunningText;
        }
        if (result == SharedMemory::Result::NotOurs) {
            return foreignObjectText(channel.link_);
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
        memory.guardAgainstShrinking();
        if (!memory.map() || memory.mappedSize() != sizeof(IPCBlock)) {
            memory.close();
            return noSharedMemoryText;
        }
        if (std::string failure = attach(channel, false); !failure.empty()) {
            memory.close();
            return failure;
        }
        channel.block_ = static_cast<IPCBlock*>(memory.data());
        channel.block_->pluginProcessId = thisProcessId();
        // A cancel the editor gave before this run began (it refused an exchange that no
        // plug-in was in, such as one whose block was cut short) is not this run's.
        channel.event(ChannelEvent::AppCancel).reset();
        channel.setAndRing(ChannelEvent::PluginRead); // the editor may write
        return channel.block_->version != ipcVersion ? pluginVersionText : "";
    }
};

namespace {

// The channel of a side at the user's link location, or the text why there is none.
ChannelOpening open(IPCChannel::Side side, std::string (*how)(IPCChannel&)) noexcept {
    try {
        const LinkLocation location = linkLocation();
        if (location.prefix.empty()) {
            return {nullptr, noPrivateFolderText(location.refusal)};
        }
        std::unique_ptr<IPCChannel> channel(ChannelBuilder::make(side, location.prefix));
        if (!channel) {
            return {nullptr, noSharedMemoryText};
        }
        ChannelOpening opening;
        opening.text = how(*channel);
        if (opening.text.empty()) {
            opening.channel = std::move(channel);
        }
        return opening;
    } catch (...) {
        return {nullptr, noSharedMemoryText};
    }
}

} // namespace

ChannelOpening createChannel() noexcept {
    return open(IPCChannel::editorSide, ChannelBuilder::create);
}

ChannelOpening openChannel() noexcept {
    return open(IPCChannel::pluginSide, ChannelBuilder::open);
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

bool IPCChannel::repairIfShrunk() noexcept {
    bool shrunk = false;
    for (NamedEvent& event : events_) {
        if (event.shrunk()) {
            shrunk = true;
            event.repair();
        }
    }
    if (shrunk) {
        // The doorbell tokens may have gone with the events: both sides' are known here.
        event(ownTokenEvent()).setTag(doorbellToken_);
        if (peerDoorbellToken_ != 0) {
            event(peerTokenEvent()).setTag(peerDoorbellToken_);
        }
    }
    if (mapping_.shrunk()) {
        shrunk = true;
        if (mapping_.repair()) {
            // What the truncation took from the header is written again; the rest is the
            // exchange's, which is refused.
            block_->version = ipcVersion;
            (side_ == editorSide ? block_->editorProcessId : block_->pluginProcessId) =
                thisProcessId();
        }
    }
    return shrunk;
}
