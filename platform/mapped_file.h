// A whole file mapped read-only into memory, for readers that decode in place. Each step
// reports its own failure so that callers can tell opening from mapping from releasing.
//
// Another program may shorten the file while it is mapped; a touch of a page past its new end
// would raise SIGBUS and end the program. The mapping is therefore guarded (shrink_guard.h):
// such a touch reads zeros instead, and shrunk() tells the reader to refuse what it read.
#pragma once

#include "platform/file_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens a regular file for reading and learns its size; false when it cannot be opened
    // or is no regular file (a pipe, a device, a folder).
    bool open(const std::string& path);
    // The size found by open().
    std::uint64_t size() const { return size_; }
    // Maps the whole file; false when the mapping cannot be made (an empty file cannot be).
    // When no guard is free, the file is read into memory instead, and false when it has
    // fewer bytes than open() found.
    bool map();
    // The mapped bytes; empty before map().
    std::span<const std::uint8_t> bytes() const { return {data_, mappedSize_}; }
    // Whether the file lost bytes since open(): it is now shorter than the mapping, or a
    // touch past its end was caught (the bytes there read as zeros).
    bool shrunk() const;
    // Unmaps and closes; false when either fails. Everything is released in any case.
    bool close();

private:
    bool readWhole();

    FileDescriptor descriptor_;
    std::uint64_t size_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::size_t mappedSize_ = 0;
    int guardSlot_ = -1;
    // The file's bytes when they were read rather than mapped.
    std::vector<std::uint8_t> copy_;
};
