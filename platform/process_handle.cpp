#include "platform/process_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

ProcessHandle ProcessHandle::open(pid_t processId) noexcept {
    ProcessHandle handle;
    if (processId <= 0) {
        errno = ESRCH;
        return handle;
    }
    // Through the system call itself: this C library declares no wrapper for C++. A pidfd is
    // close-on-exec from the start.
    handle.descriptor_ = FileDescriptor(int(::syscall(SYS_pidfd_open, processId, 0)));
    return handle;
}

bool ProcessHandle::waitForEnd(int milliseconds) const noexcept {
    if (!descriptor_.valid()) {
        return false;
    }
    pollfd entry{.fd = descriptor_.get(), .events = POLLIN, .revents = 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && readableOrClosed(entry.revents);
}

bool processExists(pid_t processId) noexcept {
    if (processId <= 0) {
        return false;
    }
    return ::kill(processId, 0) == 0 || errno == EPERM;
}
