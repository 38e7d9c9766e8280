// Addresses of local sockets: in the abstract namespace, where no file stands behind the name
// and the name is free again as soon as the socket bound to it is closed, even by a crash, but
// where any local user may reach any name; or a socket file, which only those who may enter
// its folder reach.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string_view>

struct LocalSocketAddress {
    sockaddr_un address{};
    socklen_t length = 0;

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// The abstract address for name; false when the name is empty or too long for an address.
bool makeLocalSocketAddress(std::string_view name, LocalSocketAddress& result) noexcept;
// The address of the socket file at path; false when the path is empty or too long.
bool makeSocketFileAddress(std::string_view path, LocalSocketAddress& result) noexcept;
