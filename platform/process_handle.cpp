#include "platform/process_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

ProcessHandle::~ProcessHandle() {
    close();
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

ProcessHandle ProcessHandle::open(pid_t processId) noexcept {
    ProcessHandle handle;
    if (processId <= 0) {
        errno = ESRCH;
        return handle;
    }
    // Through the system call itself: this C library declares no wrapper for C++. A pidfd is
    // close-on-exec from the start.
    handle.descriptor_ = int(::syscall(SYS_pidfd_open, processId, 0));
    return handle;
}

bool ProcessHandle::waitForEnd(int milliseconds) const noexcept {
    if (descriptor_ < 0) {
        return false;
    }
    pollfd entry{.fd = descriptor_, .events = POLLIN, .revents = 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void ProcessHandle::close() noexcept {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool processExists(pid_t processId) noexcept {
    if (processId <= 0) {
        return false;
    }
    return ::kill(processId, 0) == 0 || errno == EPERM;
}
