#include "platform/doorbell.h"

#include "platform/local_socket_address.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

Doorbell::~Doorbell() {
    close();
}

bool Doorbell::bind(std::string_view name) noexcept {
    close();
    LocalSocketAddress address;
    if (!makeLocalSocketAddress(name, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    if (::bind(fd, address.get(), address.length) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    socket_ = fd;
    return true;
}

void Doorbell::drain() noexcept {
    std::array<char, 64> ignored{};
    while (socket_ >= 0 && ::recv(socket_, ignored.data(), ignored.size(), MSG_DONTWAIT) >= 0) {
    }
}

void Doorbell::ring(std::string_view name) const noexcept {
    LocalSocketAddress address;
    if (socket_ < 0 || !makeLocalSocketAddress(name, address)) {
        return;
    }
    const char ring = 1;
    const int savedError = errno;
    (void)::sendto(socket_, &ring, 1, MSG_DONTWAIT | MSG_NOSIGNAL, address.get(), address.length);
    errno = savedError;
}

void Doorbell::close() noexcept {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}
