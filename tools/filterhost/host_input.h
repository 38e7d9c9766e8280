// The host's input while a filter runs, gathered on one descriptor that the plug-in may wait
// on: SIGINT (the user's cancel key) and the --abort-after timer ask for an abort; SIGTERM
// and SIGHUP close the host; SIGUSR1 asks for a status line; typing on the terminal is the
// user's work in the host, which a running filter drops.
//
// When the host is run by another program (a paint program's bridge), standard input is that
// program's voice instead: a line "cancel" asks for an abort, other lines answer the boxes
// and dialogs in turn, and the end of the input closes the host (the program ended).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

class HostInput {
public:
    enum class StandardInput { Terminal, Commands };

    // Installs the signal handlers; one HostInput at a time.
    explicit HostInput(StandardInput standardInput = StandardInput::Terminal);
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

    // With commands on standard input: waits for the next answer line; none once the input
    // ended, the host is being closed or an abort was asked for.
    std::optional<std::string> awaitAnswer();

private:
    void readCommands();

    int epoll_ = -1;
    bool watchingTerminal_ = false;
    bool commands_ = false;
    std::string partialLine_;
    std::deque<std::string> answers_;
    std::function<std::string()> status_;
};
