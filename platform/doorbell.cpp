#include "platform/doorbell.h"

#include "platform/local_socket_address.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

Doorbell::~Doorbell() {
    close();
}

bool Doorbell::bind(std::string_view path) noexcept {
    close();
    LocalSocketAddress address;
    if (!makeSocketFileAddress(path, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::string kept;
    try {
        kept = std::string(path);
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return false;
    }
    // The socket file is the user's alone, whatever the umask.
    if (::fchmod(socket.get(), S_IRUSR | S_IWUSR) != 0 ||
        ::bind(socket.get(), address.get(), address.length) != 0) {
        const int error = errno;
        socket.close();
        errno = error;
        return false;
    }
    socket_ = std::move(socket);
    path_ = std::move(kept);
    binder_ = ::getpid();
    return true;
}

void Doorbell::drain() noexcept {
    std::array<char, 64> ignored{};
    while (socket_.valid() &&
           ::recv(socket_.get(), ignored.data(), ignored.size(), MSG_DONTWAIT) >= 0) {
    }
}

void Doorbell::ring(std::string_view path) const noexcept {
    LocalSocketAddress address;
    if (!socket_.valid() || !makeSocketFileAddress(path, address)) {
        return;
    }
    const char ring = 1;
    const int savedError = errno;
    (void)::sendto(socket_.get(), &ring, 1, MSG_DONTWAIT | MSG_NOSIGNAL, address.get(),
                   address.length);
    errno = savedError;
}

void Doorbell::close() noexcept {
    // A forked copy closes its descriptor but leaves the file to the process that made it.
    if (socket_.valid() && !path_.empty() && binder_ == ::getpid()) {
        const int savedError = errno;
        (void)::unlink(path_.c_str());
        errno = savedError;
    }
    path_.clear();
    socket_.close();
}
