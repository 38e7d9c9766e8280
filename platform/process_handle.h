// Another process, opened for waiting only: a pidfd, which becomes readable when the process
// ends, so it can be polled beside other descriptors.
#pragma once

#include "platform/file_descriptor.h"

#include <sys/types.h>

class ProcessHandle {
public:
    ProcessHandle() = default;

    // Opens the process with that id; an invalid handle when the id is not a process that
    // can be opened (errno set).
    static ProcessHandle open(pid_t processId) noexcept;

    bool valid() const noexcept { return descriptor_.valid(); }
    int descriptor() const noexcept { return descriptor_.get(); }

    // True once the process has ended (looked at without blocking).
    bool hasEnded() const noexcept { return waitForEnd(0); }

    // Waits at most that long for the process to end; true when it has ended.
    bool waitForEnd(int milliseconds) const noexcept;

    void close() noexcept { descriptor_.close(); }

private:
    FileDescriptor descriptor_;
};

// Whether a process with that id exists now, whoever owns it.
bool processExists(pid_t processId) noexcept;
