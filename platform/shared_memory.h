// A file of this user, mode 0600, shared by the processes that map it read-write: kept in a
// private folder (private_folder.h) on a memory file system, it is shared memory with a name.
// A file of another user, one that others may read or write, a link or anything but a
// regular file under the name is refused, never used. The object also carries an
// advisory lock (an open-file-description lock), by which its creator shows that it is alive:
// the kernel drops the lock when the creator's last descriptor closes, however it ends.
#pragma once

#include "platform/file_descriptor.h"

#include <cstddef>
#include <string>

class SharedMemory {
public:
    enum class Result { Done, Exists, Missing, NotOurs, Failed };

    SharedMemory() = default;
    ~SharedMemory();

    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Creates a new, empty object at path; Exists when the name is taken.
    Result createNew(const std::string& path) noexcept;
    // Opens the existing object; Missing when there is none, NotOurs when it is not this
    // user's own object (see above).
    Result openExisting(const std::string& path) noexcept;
    // Removes the name; whoever has the object open keeps it until closing.
    static void remove(const std::string& path) noexcept;

    // Takes the exclusive lock without waiting; false when somebody else holds it (errno
    // EAGAIN) or locking failed.
    bool lockExclusive() noexcept;
    // Whether another open description of the object holds a lock on it.
    bool lockedElsewhere() const noexcept;
    // Whether the name no longer leads to this object (it was removed since it was opened).
    bool removed() const noexcept;

    // The object's current size in bytes (0 when it cannot be asked).
    std::size_t size() const noexcept;
    // Reads bytes at an offset without mapping the object; false beyond its end.
    bool readAt(std::size_t offset, void* destination, std::size_t count) const noexcept;

    // Gives the object that size and maps all of it.
    bool resizeAndMap(std::size_t size) noexcept;
    // Maps the object at its current size; false when it is empty.
    bool map() noexcept;

    // Guards the mapping against the object being shrunk by another process (see
    // shrink_guard.h); kept over later mappings until close.
    bool guardAgainstShrinking() noexcept;
    // Whether the object is now smaller than the mapping, or a touch beyond its end was
    // caught since the mapping was made or last repaired.
    bool shrunk() const noexcept;
    // Gives the object back the size of the mapping (the lost part reads zero) and maps it
    // again at the same address; false when that fails.
    bool repair() noexcept;

    void* data() const noexcept { return data_; }
    std::size_t mappedSize() const noexcept { return mappedSize_; }
    bool isOpen() const noexcept { return descriptor_.valid(); }

    // Unmaps and closes (which also drops the lock).
    void close() noexcept;

private:
    bool mapAt(std::size_t size) noexcept;

    FileDescriptor descriptor_;
    void* data_ = nullptr;
    std::size_t mappedSize_ = 0;
    bool guarded_ = false;
    int guardSlot_ = -1;
};
