// A manual-reset event that processes share by name: one word of state in a small shared-
// memory object of this user. It stays set until reset. Setting it wakes nobody by itself:
// whoever sets it rings the waiter's doorbell, and the waiter looks at the word.
#pragma once

#include "platform/shared_memory.h"

#include <cstdint>
#include <string>

class NamedEvent {
public:
    // Creates the event under name, not set, replacing whatever an earlier run left there.
    bool create(const std::string& name) noexcept;
    // Opens the event that another process created.
    bool open(const std::string& name) noexcept;
    // Removes the name; processes that have the event open keep it.
    static void remove(const std::string& name) noexcept { SharedMemory::remove(name); }

    bool isOpen() const noexcept { return word_ != nullptr; }

    // Set and reset publish (and isSet acquires) what was written before them, so a side
    // that sees the event set also sees the data the event announces.
    void set() noexcept;
    void reset() noexcept;
    bool isSet() const noexcept;

    void close() noexcept;

private:
    SharedMemory memory_;
    std::uint32_t* word_ = nullptr;
};
