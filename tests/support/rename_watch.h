// Watches a folder for files renamed into it, so that a test can act at the moment a save
// puts its first file in place (a kill there is what mixed old and new files of a set).
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <string_view>

class RenameWatch {
public:
    explicit RenameWatch(const std::string& folder)
        : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watching_ =
            descriptor_ >= 0 && inotify_add_watch(descriptor_, folder.c_str(), IN_MOVED_TO) >= 0;
    }
    ~RenameWatch() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    bool watching() const { return watching_; }

    // Waits until a file whose name starts with prefix is renamed into the folder; false when
    // none was within about ten seconds (a guard against a hang, not a measure).
    bool waitFor(std::string_view prefix) {
        char events[4096];
        for (int waits = 0; waits < 200; ++waits) {
            pollfd ready{.fd = descriptor_, .events = POLLIN, .revents = 0};
            poll(&ready, 1, 50);
            for (ssize_t got; (got = read(descriptor_, events, sizeof events)) > 0;) {
                for (char* at = events; at < events + got;) {
                    const auto* event = reinterpret_cast<inotify_event*>(at);
                    if (event->len > 0 && std::string_view(event->name).starts_with(prefix)) {
                        return true;
                    }
                    at += sizeof(inotify_event) + event->len;
                }
            }
        }
        return false;
    }

    // Forgets the renames seen so far.
    void drain() {
        char events[4096];
        while (read(descriptor_, events, sizeof events) > 0) {
        }
    }

private:
    int descriptor_;
    bool watching_ = false;
};
