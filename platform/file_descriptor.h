// One open file descriptor with one owner: closed when the owner ends or takes another, moved
// but never copied. The platform classes that hold a socket, a pidfd or a file keep it in one.
#pragma once

#include <utility>

class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes over descriptor (-1: none).
    explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    ~FileDescriptor() { close(); }

    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }

    bool valid() const noexcept { return descriptor_ >= 0; }
    // The descriptor, or -1; it stays owned here.
    int get() const noexcept { return descriptor_; }

    // Closes the descriptor held, if any; false when the system reported an error (the
    // descriptor is released either way).
    bool close() noexcept;

private:
    int descriptor_ = -1;
};

// Whether poll's events for a descriptor say that waiting on it is over: it can be read, or it
// never will be (hang-up, error, or a descriptor that is not open).
bool readableOrClosed(short revents) noexcept;
