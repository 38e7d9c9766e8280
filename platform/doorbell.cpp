#include "platform/doorbell.h"

#include "platform/local_socket_address.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <utility>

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
    FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return false;
    }
    if (::bind(socket.get(), address.get(), address.length) != 0) {
        const int error = errno;
        socket.close();
        errno = error;
        return false;
    }
    socket_ = std::move(socket);
    return true;
}

void Doorbell::drain() noexcept {
    std::array<char, 64> ignored{};
    while (socket_.valid() &&
           ::recv(socket_.get(), ignored.data(), ignored.size(), MSG_DONTWAIT) >= 0) {
    }
}

void Doorbell::ring(std::string_view name) const noexcept {
    LocalSocketAddress address;
    if (!socket_.valid() || !makeLocalSocketAddress(name, address)) {
        return;
    }
    const char ring = 1;
    const int savedError = errno;
    (void)::sendto(socket_.get(), &ring, 1, MSG_DONTWAIT | MSG_NOSIGNAL, address.get(),
                   address.length);
    errno = savedError;
}

void Doorbell::close() noexcept {
    socket_.close();
}
