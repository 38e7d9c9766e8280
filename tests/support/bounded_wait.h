// Waiting for a child process that may never end: a test that meets a program waiting for
// ever (on a FIFO, say) must fail, not hang.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// True when the child ended within the time; otherwise it is killed and false. Either way it
// is left for the caller to collect with waitpid.
inline bool endsWithin(pid_t child, int milliseconds) {
    const int ended = int(::syscall(SYS_pidfd_open, child, 0));
    pollfd wait{ended, POLLIN, 0};
    const bool finished = ended >= 0 && ::poll(&wait, 1, milliseconds) == 1;
    if (!finished) {
        ::kill(child, SIGKILL);
    }
    if (ended >= 0) {
        ::close(ended);
    }
    return finished;
}
