#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace {

// Fills the spawn attributes and descriptor actions of a child: default signal handling, no
// signal blocked, /dev/null as standard input, every descriptor above standard error closed.
int prepare(posix_spawnattr_t& attributes, posix_spawn_file_actions_t& actions) {
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    int error = ::posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0) {
        error = ::posix_spawnattr_setsigdefault(&attributes, &all);
    }
    if (error == 0) {
        error =
            ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    if (error == 0) {
        error =
            ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (error == 0) {
        error = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    }
    return error;
}

int spawnProcess(const std::vector<std::string>& arguments, pid_t& processId) {
    if (arguments.empty() || arguments[0].empty()) {
        return ENOENT;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    int error = ::posix_spawnattr_init(&attributes);
    if (error != 0) {
        return error;
    }
    posix_spawn_file_actions_t actions;
    error = ::posix_spawn_file_actions_init(&actions);
    if (error == 0) {
        error = prepare(attributes, actions);
        if (error == 0) {
            // Reports a program that cannot be executed as an error of its own.
            error = ::posix_spawn(&processId, argv[0], &actions, &attributes, argv.data(), environ);
        }
        ::posix_spawn_file_actions_destroy(&actions);
    }
    ::posix_spawnattr_destroy(&attributes);
    return error;
}

} // namespace

ChildProcess ChildProcess::spawn(const std::vector<std::string>& arguments, int& error) {
    ChildProcess child;
    pid_t processId = 0;
    error = spawnProcess(arguments, processId);
    if (error != 0) {
        return child;
    }
    child.processId_ = processId;
    // Nobody else can collect our child, so its id cannot be taken by another process first.
    child.handle_ = ProcessHandle::open(processId);
    return child;
}

ChildProcess::~ChildProcess() {
    release();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : processId_(std::exchange(other.processId_, 0)), handle_(std::move(other.handle_)),
      collected_(std::exchange(other.collected_, false)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        processId_ = std::exchange(other.processId_, 0);
        handle_ = std::move(other.handle_);
        collected_ = std::exchange(other.collected_, false);
    }
    return *this;
}

bool ChildProcess::waitForEnd(int milliseconds) const noexcept {
    if (!valid()) {
        return false;
    }
    if (collected_) {
        return true;
    }
    if (handle_.valid()) {
        return handle_.waitForEnd(milliseconds);
    }
    // Without a pidfd (an old kernel): look, sleep once, look again.
    siginfo_t info{};
    const auto ended = [this, &info] {
        info.si_pid = 0;
        return ::waitid(P_PID, id_t(processId_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == processId_;
    };
    if (ended() || milliseconds <= 0) {
        return info.si_pid == processId_;
    }
    timespec pause{.tv_sec = milliseconds / 1000, .tv_nsec = (milliseconds % 1000) * 1'000'000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
    return ended();
}

std::optional<int> ChildProcess::collect() noexcept {
    if (!valid() || collected_) {
        return std::nullopt;
    }
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(processId_, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done != processId_) {
        return std::nullopt;
    }
    collected_ = true;
    handle_.close();
    return status;
}

void ChildProcess::release() noexcept {
    if (valid() && !collected_) {
        collect();
    }
    handle_.close();
    processId_ = 0;
    collected_ = false;
}
