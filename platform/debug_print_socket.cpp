#include "platform/debug_print_socket.h"

#include "platform/local_socket_address.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

int makeDebugPrintSocket() noexcept {
    return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
}

bool peerIsThisUser(int socket) noexcept {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == ::geteuid();
}

DebugPrintSocket::~DebugPrintSocket() {
    close();
}

bool DebugPrintSocket::connect(std::string_view name) noexcept {
    close();
    LocalSocketAddress address;
    if (!makeLocalSocketAddress(name, address)) {
        return false;
    }
    FileDescriptor socket(makeDebugPrintSocket());
    if (!socket.valid() || ::connect(socket.get(), address.get(), address.length) != 0 ||
        !peerIsThisUser(socket.get())) {
        return false;
    }
    socket_ = std::move(socket);
    return true;
}

bool DebugPrintSocket::send(std::string_view line) noexcept {
    if (!socket_.valid()) {
        return false;
    }
    const char terminator = '\0';
    std::array<iovec, 2> parts{iovec{const_cast<char*>(line.data()), line.size()},
                               iovec{const_cast<char*>(&terminator), 1}};
    msghdr message{};
    message.msg_iov = parts.data();
    message.msg_iovlen = parts.size();
    // MSG_NOSIGNAL: a listener that went away must not kill the sender with SIGPIPE.
    return ::sendmsg(socket_.get(), &message, MSG_NOSIGNAL) == ssize_t(line.size() + 1);
}

void DebugPrintSocket::close() noexcept {
    socket_.close();
}
