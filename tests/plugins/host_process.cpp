#include "tests/plugins/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

extern char** environ;

namespace {

// How long the host may stay silent before the test gives up on it: a guard against a
// hanging test, not a measure of speed.
constexpr int watchdogMilliseconds = 30'000;

} // namespace

std::string hostProgram() {
    return std::string(HALVOREN_TEST_BINARY_DIR) + "/tools/filterhost/halvoren-filterhost";
}

std::string pluginFolder() {
    return std::string(HALVOREN_TEST_BINARY_DIR) + "/plugins/8bf";
}

std::string pluginFile(std::string_view libraryName) {
    return pluginFolder() + "/" + std::string(libraryName) + ".8bf";
}

HostProcess::HostProcess(const std::vector<std::string>& arguments, bool onTerminal) {
    start(arguments, onTerminal ? Input::Terminal : Input::Nothing);
}

HostProcess::HostProcess(const std::vector<std::string>& arguments, Talking) {
    start(arguments, Input::Pipe);
}

void HostProcess::start(const std::vector<std::string>& arguments, Input input) {
    const bool onTerminal = input == Input::Terminal;
    int inputEnds[2] = {-1, -1};
    if (input == Input::Pipe && pipe2(inputEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the host");
    }
    // A host that ended makes a write into its input fail rather than end the test.
    ::signal(SIGPIPE, SIG_IGN);
    int errorEnds[2];
    int outputEnds[2];
    if (pipe2(errorEnds, O_CLOEXEC) != 0 || pipe2(outputEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the host");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int terminalSide = -1;
    if (onTerminal) {
        if (openpty(&terminal_, &terminalSide, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("no terminal for the host");
        }
        fcntl(terminal_, F_SETFD, FD_CLOEXEC);
        fcntl(terminalSide, F_SETFD, FD_CLOEXEC);
        for (int descriptor : {0, 1, 2}) {
            posix_spawn_file_actions_adddup2(&actions, terminalSide, descriptor);
        }
        // The terminal's output is read as the host's error stream.
        close(errorEnds[0]);
        errorEnds[0] = dup(terminal_);
    } else {
        if (input == Input::Pipe) {
            posix_spawn_file_actions_adddup2(&actions, inputEnds[0], 0);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        }
        posix_spawn_file_actions_adddup2(&actions, outputEnds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errorEnds[1], 2);
    }
    std::vector<std::string> words = {hostProgram()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int failed =
        posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(errorEnds[1]);
    close(outputEnds[1]);
    if (terminalSide >= 0) {
        close(terminalSide);
    }
    if (inputEnds[0] >= 0) {
        close(inputEnds[0]);
        inputPipe_ = inputEnds[1];
    }
    errorPipe_ = errorEnds[0];
    outputPipe_ = outputEnds[0];
    if (failed != 0) {
        throw std::runtime_error("the host cannot be started");
    }
    pidfd_ = int(syscall(SYS_pidfd_open, pid_, 0));
}

HostProcess::~HostProcess() {
    if (status_ == -2 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int descriptor : {pidfd_, errorPipe_, outputPipe_, terminal_, inputPipe_}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

void HostProcess::signal(int number) const {
    kill(pid_, number);
}

void HostProcess::type(std::string_view text) const {
    [[maybe_unused]] const ssize_t written = write(terminal_, text.data(), text.size());
}

void HostProcess::say(std::string_view text) const {
    [[maybe_unused]] const ssize_t written = write(inputPipe_, text.data(), text.size());
}

void HostProcess::endInput() {
    if (inputPipe_ >= 0) {
        close(inputPipe_);
        inputPipe_ = -1;
    }
}

bool HostProcess::readSome(int timeoutMilliseconds) {
    std::array<pollfd, 2> pipes = {
        {{errorPipe_, POLLIN, 0}, {outputPipe_, POLLIN, 0}},
    };
    if (poll(pipes.data(), pipes.size(), timeoutMilliseconds) <= 0) {
        return false;
    }
    std::array<char, 4096> buffer{};
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        if ((pipes[i].revents & (POLLIN | POLLHUP)) == 0 || pipes[i].fd < 0) {
            continue;
        }
        const ssize_t count = read(pipes[i].fd, buffer.data(), buffer.size());
        if (count > 0) {
            (i == 0 ? error_ : output_).append(buffer.data(), std::size_t(count));
        } else {
            close(pipes[i].fd);
            (i == 0 ? errorPipe_ : outputPipe_) = -1;
        }
    }
    return true;
}

bool HostProcess::waitForOutput(std::string_view text) {
    while (output_.find(text) == std::string::npos) {
        if (outputPipe_ < 0 || !readSome(watchdogMilliseconds)) {
            return false;
        }
    }
    return true;
}

bool HostProcess::waitForError(std::string_view text, std::size_t times) {
    auto count = [this, text] {
        std::size_t found = 0;
        for (std::size_t at = error_.find(text); at != std::string::npos;
             at = error_.find(text, at + text.size())) {
            ++found;
        }
        return found;
    };
    while (count() < times) {
        if (errorPipe_ < 0 || !readSome(watchdogMilliseconds)) {
            return false;
        }
    }
    return true;
}

int HostProcess::finish() {
    while (errorPipe_ >= 0 || outputPipe_ >= 0) {
        if (!readSome(watchdogMilliseconds)) {
            // Silent for the whole watchdog time: a hang, which the status shows.
            kill(pid_, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

HostResult runHost(const std::vector<std::string>& arguments) {
    HostProcess host(arguments);
    const int status = host.finish();
    return {status, host.standardError(), host.standardOutput()};
}
