// A manual-reset event that processes share by name: one word of state in a small shared-
// memory object of this user. It stays set until reset. Setting it wakes nobody by itself:
// whoever sets it rings the waiter's doorbell, and the waiter looks at the word.
#pragma once

#include "platform/shared_memory.h"

#include <cstdint>
#include <string>

class NamedEvent {
public:
    using Result = SharedMemory::Result;

    // Creates the event at path, not set, replacing whatever an earlier run left there.
    Result create(const std::string& path) noexcept;
    // Opens the event that another process created; NotOurs as SharedMemory::openExisting.
    Result open(const std::string& path) noexcept;
    // Removes the name; processes that have the event open keep it.
    static void remove(const std::string& path) noexcept { SharedMemory::remove(path); }

    bool isOpen() const noexcept { return layout_ != nullptr; }

    // Set and reset publish (and isSet acquires) what was written before them, so a side
    // that sees the event set also sees the data the event announces.
    void set() noexcept;
    void reset() noexcept;
    bool isSet() const noexcept;

    // A number kept beside the state for whoever shares the event (the link keeps the
    // waiting side's doorbell token there); 0 until set.
    void setTag(std::uint64_t tag) noexcept;
    std::uint64_t tag() const noexcept;

    // The event's word is a mapping another process may shrink (see SharedMemory).
    bool guardAgainstShrinking() noexcept { return memory_.guardAgainstShrinking(); }
    bool shrunk() const noexcept { return memory_.shrunk(); }
    bool repair() noexcept { return memory_.repair(); }

    void close() noexcept;

private:
    struct Layout {
        std::uint32_t word;
        std::uint32_t reserved;
        std::uint64_t tag;
    };

    SharedMemory memory_;
    Layout* layout_ = nullptr;
};
