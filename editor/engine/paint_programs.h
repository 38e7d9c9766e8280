// The user's paint program, started on a canvas file: "PaintApp" from the settings, run with
// the program and the file as its arguments (no shell). The programs started are kept until
// they end and are then collected, so none is left behind as a zombie.
#pragma once

#include "platform/child_process.h"

#include <sys/types.h>

#include <string>
#include <vector>

// What a launch gives: whether the program started and, when it was still running after
// the start-up check, its process id (0 otherwise).
struct PaintProgramLaunch {
    bool started = false;
    pid_t runningProcessId = 0;
};

class PaintPrograms {
public:
    // How long a program started has to hand its file on and end, as a program does that
    // passes the file to a copy of itself already running.
    static constexpr int startCheckMilliseconds = 500;

    // Starts "PaintApp" on the canvas file. A missing setting shows the settings error box;
    // a program that cannot be started shows "Error starting paint program: " with the
    // command line and the system's text. Either way nothing is started.
    PaintProgramLaunch launchPaintProgram(const std::string& canvasFile);

    // Collects every program that has ended, except the one whose id the link still records
    // as its peer: that one's end is the link's to see first, and its id must not be freed
    // for another process before.
    void collectEnded(pid_t recordedPeer);

    // The descriptors that become readable when a program kept ends, but for the recorded
    // peer's, which the link watches itself.
    std::vector<int> descriptors(pid_t recordedPeer) const;

    // Whether a program started is still running.
    bool anyRunning() const;
    // The process id of the program started last that still runs; 0 when none does.
    pid_t latestRunning() const;
    // Whether the process id is one of the programs started here.
    bool started(pid_t processId) const;

    std::size_t kept() const { return running_.size(); }

private:
    std::vector<ChildProcess> running_;
};
