#include "platform/local_socket_address.h"

#include <cstddef>
#include <cstring>

bool makeLocalSocketAddress(std::string_view name, LocalSocketAddress& result) noexcept {
    result = {};
    // The first byte of the path stays 0: that is what puts the name in the abstract namespace.
    if (name.empty() || name.size() > sizeof(result.address.sun_path) - 1) {
        return false;
    }
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path + 1, name.data(), name.size());
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

bool makeSocketFileAddress(std::string_view path, LocalSocketAddress& result) noexcept {
    result = {};
    // The path ends with a NUL inside the address.
    if (path.empty() || path.size() > sizeof(result.address.sun_path) - 1 ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path, path.data(), path.size());
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}
