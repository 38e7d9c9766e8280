// A program this process started and must collect when it ends: it runs from an argument
// vector (no shell), and a pidfd tells without blocking, or to a poll beside other
// descriptors, when it has ended.
#pragma once

#include "platform/process_handle.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    // Collects the child if it has ended; one still running is left to run on its own.
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // Starts arguments[0] (a path, not looked up in PATH) with the arguments, this process's
    // environment and current folder. The child reads standard input from /dev/null, shares
    // standard output and error, inherits no other descriptor, and starts with the default
    // signal dispositions and no signal blocked. A program that cannot be started gives an
    // invalid child and its error number in error.
    static ChildProcess spawn(const std::vector<std::string>& arguments, int& error);

    bool valid() const noexcept { return processId_ > 0; }
    pid_t processId() const noexcept { return processId_; }

    // Readable once the child has ended; -1 after it was collected.
    int descriptor() const noexcept { return handle_.descriptor(); }

    // Waits at most that long for the child to end; true when it has ended.
    bool waitForEnd(int milliseconds) const noexcept;
    bool hasEnded() const noexcept { return waitForEnd(0); }

    // Collects a child that has ended, without blocking: its exit status as waitpid reports
    // it, or none while it runs (or when it was collected before).
    std::optional<int> collect() noexcept;

private:
    void release() noexcept;

    pid_t processId_ = 0;
    ProcessHandle handle_;
    bool collected_ = false;
};
