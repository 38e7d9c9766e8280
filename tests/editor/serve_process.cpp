#include "tests/editor/serve_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace {

constexpr int giveUpMilliseconds = 60'000;

} // namespace

ServeProcess::ServeProcess(const std::vector<std::string>& arguments) {
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> command{HALVOREN_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int error = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    if (error != 0) {
        ADD_FAILURE() << "halvoren-cli does not start: " << std::strerror(error);
        pid_ = -1;
    }
}

ServeProcess::~ServeProcess() {
    if (pid_ > 0 && status_ == -2) {
        drainToEnd();
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    if (input_ >= 0) {
        ::close(input_);
    }
    if (output_ >= 0) {
        ::close(output_);
    }
}

std::string ServeProcess::command(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(input_, text.data(), text.size()) != ssize_t(text.size())) {
        ADD_FAILURE() << "cannot send " << line;
        return {};
    }
    return waitForLine([](const std::string& each) { return each.rfind("event ", 0) != 0; });
}

std::string ServeProcess::waitForLine(const std::function<bool(const std::string&)>& wanted) {
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(giveUpMilliseconds);
    std::string line;
    while (std::chrono::steady_clock::now() < giveUp) {
        if (!readLine(line, giveUpMilliseconds)) {
            break;
        }
        if (wanted(line)) {
            return line;
        }
    }
    ADD_FAILURE() << "the awaited line did not come; lines so far:\n"
                  << ::testing::PrintToString(lines_);
    return {};
}

bool ServeProcess::waitFor(const std::string& line) {
    return waitForLine([&line](const std::string& each) { return each == line; }) == line;
}

bool ServeProcess::readLine(std::string& line, int timeoutMilliseconds) {
    for (;;) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            lines_.push_back(line);
            return true;
        }
        if (output_ < 0) {
            return false;
        }
        pollfd entry{.fd = output_, .events = POLLIN, .revents = 0};
        if (::poll(&entry, 1, timeoutMilliseconds) != 1) {
            return false;
        }
        char chunk[4096];
        const ssize_t length = ::read(output_, chunk, sizeof chunk);
        if (length <= 0) {
            ::close(output_);
            output_ = -1;
            continue;
        }
        buffer_.append(chunk, std::size_t(length));
    }
}

void ServeProcess::signal(int number) const {
    if (pid_ > 0) {
        ::kill(pid_, number);
    }
}

void ServeProcess::drainToEnd() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
    std::string line;
    while (readLine(line, giveUpMilliseconds)) {
    }
}

int ServeProcess::finish() {
    drainToEnd();
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) {
        return -1;
    }
    status_ = status;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
