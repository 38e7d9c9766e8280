// A whole file mapped read-only into memory, for readers that decode in place. Each step
// reports its own failure so that callers can tell opening from mapping from releasing.
#pragma once

#include "platform/file_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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
    bool map();
    // The mapped bytes; empty before map().
    std::span<const std::uint8_t> bytes() const { return {data_, mappedSize_}; }
    // Unmaps and closes; false when either fails. Everything is released in any case.
    bool close();

private:
    FileDescriptor descriptor_;
    std::uint64_t size_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::size_t mappedSize_ = 0;
};
