#include "platform/file_descriptor.h"

#include <poll.h>
#include <unistd.h>

bool FileDescriptor::close() noexcept {
    if (descriptor_ < 0) {
        return true;
    }
    // Linux releases the descriptor even when close reports an error: it is never retried.
    const bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    return closed;
}

bool readableOrClosed(short revents) noexcept {
    return (revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}
