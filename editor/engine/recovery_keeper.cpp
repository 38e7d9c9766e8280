#include "editor/engine/recovery_keeper.h"

#include <exception>

RecoveryKeeper::RecoveryKeeper() : thread_([this] { run(); }) {}

RecoveryKeeper::~RecoveryKeeper() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void RecoveryKeeper::keep(SixImage::Faces faces, RecoveryRecord record) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = Job{std::move(faces), std::move(record)};
    }
    changed_.notify_all();
}

void RecoveryKeeper::discard() {
    std::unique_lock lock(mutex_);
    waiting_.reset();
    changed_.wait(lock, [this] { return !writing_; });
    removeRecovery();
}

void RecoveryKeeper::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !writing_ && !waiting_; });
}

std::string RecoveryKeeper::lastProblem() const {
    const std::lock_guard lock(mutex_);
    return problem_;
}

void RecoveryKeeper::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || waiting_; });
        if (!waiting_) {
            return;
        }
        Job job = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        std::string problem;
        try {
            writeRecovery(job.faces, job.record);
        } catch (const std::exception& error) {
            problem = error.what();
        }
        lock.lock();
        writing_ = false;
        problem_ = problem;
        changed_.notify_all();
    }
}
