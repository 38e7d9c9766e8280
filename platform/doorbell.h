// A doorbell: a datagram socket bound as a socket file. Another process rings it by sending a
// byte to that path; the owner waits for a ring by polling descriptor(). Kept in a private
// folder (private_folder.h), it can be rung by the user's own processes only: nobody else can
// reach it to flood it. A ring carries no data and no promise: the owner looks at the shared
// state it guards after every wake-up, so a lost, doubled or stray ring costs at most one look.
#pragma once

#include "platform/file_descriptor.h"

#include <sys/types.h>

#include <string>
#include <string_view>

class Doorbell {
public:
    Doorbell() = default;
    ~Doorbell();

    Doorbell(const Doorbell&) = delete;
    Doorbell& operator=(const Doorbell&) = delete;

    // Binds the doorbell at path; false (errno set) when the path is taken, too long for a
    // socket address, or no socket can be made.
    bool bind(std::string_view path) noexcept;

    // The descriptor that becomes readable when the doorbell rang; -1 when not bound.
    int descriptor() const noexcept { return socket_.get(); }

    // Forgets every ring received so far, without blocking.
    void drain() noexcept;

    // Rings the doorbell bound at path, without blocking. Nobody bound there, or a full
    // queue of rings that are still unanswered, is no error: there is nothing more to tell.
    void ring(std::string_view path) const noexcept;

    // Closes the socket and removes its file.
    void close() noexcept;

private:
    FileDescriptor socket_;
    std::string path_;
    pid_t binder_ = 0;
};
