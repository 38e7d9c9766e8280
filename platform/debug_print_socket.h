// The connection to a trace listener: a sequenced-packet socket in the local abstract
// namespace, one trace line to a packet. Only a listener run by this same user is accepted,
// and a listener only takes lines from its own user, so trace lines never cross users.
#pragma once

#include "platform/file_descriptor.h"

#include <string_view>

class DebugPrintSocket {
public:
    DebugPrintSocket() = default;
    ~DebugPrintSocket();

    DebugPrintSocket(const DebugPrintSocket&) = delete;
    DebugPrintSocket& operator=(const DebugPrintSocket&) = delete;

    // Connects to the listener bound under name; false when none listens there or it
    // belongs to another user.
    bool connect(std::string_view name) noexcept;
    bool connected() const noexcept { return socket_.valid(); }

    // Sends one line, with its terminating NUL, as one packet; false when the listener has
    // gone away (the line is then lost).
    bool send(std::string_view line) noexcept;

    void close() noexcept;

private:
    FileDescriptor socket_;
};

// The socket type and the credential check that listener and sender share.
int makeDebugPrintSocket() noexcept;
bool peerIsThisUser(int socket) noexcept;
