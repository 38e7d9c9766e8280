// A doorbell: a datagram socket bound under a local name. Another process rings it by
// sending a byte to that name; the owner waits for a ring by polling descriptor(). A ring
// carries no data and no promise: the owner looks at the shared state it guards after every
// wake-up, so a lost, doubled or stray ring costs at most one look.
#pragma once

#include "platform/file_descriptor.h"

#include <string_view>

class Doorbell {
public:
    Doorbell() = default;
    ~Doorbell();

    Doorbell(const Doorbell&) = delete;
    Doorbell& operator=(const Doorbell&) = delete;

    // Binds the doorbell under name; false (errno set) when the name is taken or no socket
    // can be made.
    bool bind(std::string_view name) noexcept;

    // The descriptor that becomes readable when the doorbell rang; -1 when not bound.
    int descriptor() const noexcept { return socket_.get(); }

    // Forgets every ring received so far, without blocking.
    void drain() noexcept;

    // Rings the doorbell bound under name, without blocking. Nobody bound there, or a full
    // queue of rings that are still unanswered, is no error: there is nothing more to tell.
    void ring(std::string_view name) const noexcept;

    void close() noexcept;

private:
    FileDescriptor socket_;
};
