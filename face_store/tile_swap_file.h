// The file that tiles are paged out to when the face store holds more than its memory
// setting allows, as paint programs keep their tile swap. The file is made in the user's
// cache folder and unlinked at once, so that nothing stays behind when the program ends,
// however it ends; only this process can reach it.
#pragma once

#include "platform/file_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>

class TileSwapFile {
public:
    // A place in the file that holds one tile's bytes.
    struct Slot {
        std::uint64_t offset = 0;
        std::size_t bytes = 0;
    };

    // The file is made in folder on the first write.
    explicit TileSwapFile(std::filesystem::path folder);

    // Writes bytes into a new slot (reusing a freed one of the same size). Throws
    // ioException Opening when the file cannot be made, Writing when it cannot take the bytes
    // (a full disk among others); the slot is then not taken.
    Slot write(std::span<const std::uint8_t> bytes);
    // Writes bytes over a slot of the same size. Throws ioException Writing.
    void rewrite(const Slot& slot, std::span<const std::uint8_t> bytes);
    // Reads a slot back. Throws ioException Reading.
    void read(const Slot& slot, std::span<std::uint8_t> bytes) const;
    // Gives the slot's room back for later writes.
    void release(const Slot& slot);

    // Bytes the file holds for slots in use.
    std::uint64_t bytesInUse() const { return inUse_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    void open();

    std::filesystem::path folder_;
    FileDescriptor file_;
    std::uint64_t end_ = 0;
    std::uint64_t inUse_ = 0;
    std::multimap<std::size_t, std::uint64_t> freeSlots_;
};
