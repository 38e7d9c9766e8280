// The user's paint program, started on a canvas file: "PaintApp" from the settings, run with
// the program and the file as its arguments (no shell). The programs started are kept until
// they end and are then collected, so none is left behind as a zombie.
#pragma once

#include "platform/child_process.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// What a launch gives: whether the program started and, when it was still running after
// the start-up check, its process id (0 otherwise).
struct PaintProgramLaunch {
    bool started = false;
    pid_t runningProcessId = 0;
};

// The advice below every box of a paint program that could not be started.
inline constexpr const char* choosePaintProgramText =
    "To choose the paint program Halvoren starts, open File > Preferences.";

class PaintPrograms {
public:
    // How long a program started has to hand its file on and end, as a program does that
    // passes the file to a copy of itself already running.
    static constexpr std::chrono::milliseconds defaultStartCheckTime{500};

    // The start-up check's length: defaultStartCheckTime, unless a test holds the check open
    // or gives a program that cannot end so soon none.
    std::chrono::milliseconds startCheckTime() const { return startCheckTime_; }
    void setStartCheckTime(std::chrono::milliseconds time) { startCheckTime_ = time; }

    // Starts "PaintApp" on the canvas file and waits for its start-up check: see
    // startPaintProgram and finishStartCheck.
    PaintProgramLaunch launchPaintProgram(const std::string& canvasFile);

    // Starts "PaintApp" on the canvas file; true when it started. A missing setting shows the
    // settings error box; a program that cannot be started shows "Error starting paint
    // program: " with the command line and the system's text. Either way nothing is started,
    // and the box ends with choosePaintProgramText.
    // The program started is under its start-up check until finishStartCheck: a window
    // waits for startCheckDescriptor() or startCheckTime(), whichever comes first,
    // without blocking.
    bool startPaintProgram(const std::string& canvasFile);
    bool startCheckPending() const { return pending_.valid(); }
    // Readable once the program under its check has ended; -1 when none is.
    int startCheckDescriptor() const { return pending_.descriptor(); }
    // Blocks until the program under its check ends, at most startCheckTime().
    void waitForStartCheck() const { pending_.waitForEnd(int(startCheckTime_.count())); }
    // Ends the check: a program that has ended by now is collected. One that ended well
    // handed its file on; one that failed or was killed is told in a box, as a program
    // that could not be started, and the launch did not start. A program still running is
    // kept, and its id is the launch's runningProcessId.
    PaintProgramLaunch finishStartCheck();

    // Collects the programs that have ended, except the one the link records as its peer
    // (its end is the link's to see first, and its id must not be freed for another process
    // before) and, while another process is the peer, the program started last (its end
    // counts once that process is done). True when the program started last was collected:
    // the paint program went away while the link was not watching it.
    bool collectEnded(pid_t recordedPeer);

    // The link saw the program end as its peer: it is collected and not told of again.
    void endSeen(pid_t processId);

    // The descriptors that become readable when a program that collectEnded would take
    // ends, so that a waiting caller wakes for it.
    std::vector<int> descriptors(pid_t recordedPeer) const;

    // Whether a program started is still running.
    bool anyRunning() const;
    // The program started last, while it runs; 0 otherwise.
    pid_t latestRunning() const;
    // Whether the process id is one of the programs started here.
    bool started(pid_t processId) const;

    std::size_t kept() const { return running_.size(); }

private:
    // Whether collectEnded may take the child now.
    bool collectable(const ChildProcess& child, pid_t recordedPeer) const;

    std::chrono::milliseconds startCheckTime_ = defaultStartCheckTime;
    ChildProcess pending_;
    // The command line of the program under its check, for its box.
    std::string pendingCommand_;
    std::vector<ChildProcess> running_;
    // The program started last, until its end has been told.
    pid_t latest_ = 0;
};
