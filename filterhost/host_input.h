// The host's input while a filter runs, gathered on one descriptor that the plug-in may wait
// on: SIGINT (the user's cancel key) and the --abort-after timer ask for an abort; SIGTERM
// and SIGHUP close the host; SIGUSR1 asks for a status line; typing on the terminal is the
// user's work in the host, which a running filter drops.
#pragma once

#include <functional>
#include <string>

class HostInput {
public:
    // Installs the signal handlers; one HostInput at a time.
    HostInput();
    ~HostInput();

    HostInput(const HostInput&) = delete;
    HostInput& operator=(const HostInput&) = delete;

    // Starts the abort timer: after this many seconds abort() answers true.
    void abortAfter(double seconds);

    // Readable while input waits.
    int descriptor() const { return epoll_; }

    // Takes all waiting input: typed text is dropped, a status request writes the status
    // line. Answers true when the host is being closed.
    bool process();

    // True once the user asked to abort (or the abort timer ran out).
    bool abortRequested() const;

    // True once SIGTERM or SIGHUP arrived.
    bool closeRequested() const;

    // The line a status request prints.
    void setStatus(std::function<std::string()> status) { status_ = std::move(status); }

private:
    int epoll_ = -1;
    bool watchingTerminal_ = false;
    std::function<std::string()> status_;
};
