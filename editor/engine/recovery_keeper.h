// Keeps the recovery of unsaved work off the window's thread: after each change the engine
// hands over a snapshot of the faces (which copies no pixel), and a thread of its own writes
// the newest one; a snapshot handed over while a write runs replaces any still waiting.
// Failures to write are kept quiet (the panorama itself is unharmed) and told by lastProblem.
#pragma once

#include "documents/recovery_file.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class RecoveryKeeper {
public:
    RecoveryKeeper();
    // Waits for the write under way and the one waiting.
    ~RecoveryKeeper();

    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // Keeps these faces with their record, soon.
    void keep(SixImage::Faces faces, RecoveryRecord record);
    // The work is saved or given up: nothing waits, and nothing is kept any more.
    void discard();
    // Returns once every snapshot handed over is written.
    void flush();

    std::string lastProblem() const;

private:
    struct Job {
        SixImage::Faces faces;
        RecoveryRecord record;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool writing_ = false;
    bool ending_ = false;
    std::string problem_;
    std::thread thread_;
};
