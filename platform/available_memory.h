// How much memory the system can still give this program: the physical memory that is
// available without swapping and the free swap space, read from /proc/meminfo.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct AvailableMemory {
    std::uint64_t physical = 0; // bytes ("MemAvailable")
    std::uint64_t pageFile = 0; // bytes of free swap ("SwapFree")
};

// The figures of a /proc/meminfo text; none when it names no available physical memory.
// Kernels without "MemAvailable" give "MemFree" instead; a missing "SwapFree" counts as 0.
std::optional<AvailableMemory> parseMemInfo(std::string_view text);

// The figures of this machine now; none when /proc/meminfo cannot be read.
std::optional<AvailableMemory> readAvailableMemory();
