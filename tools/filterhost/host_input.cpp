#include "tools/filterhost/host_input.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

volatile std::sig_atomic_t abortFlag = 0;
volatile std::sig_atomic_t closeFlag = 0;
volatile std::sig_atomic_t statusFlag = 0;
int wakePipe[2] = {-1, -1};

void onSignal(int number) {
    const int saved = errno;
    if (number == SIGINT || number == SIGALRM) {
        abortFlag = 1;
    } else if (number == SIGUSR1) {
        statusFlag = 1;
    } else {
        closeFlag = 1;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = saved;
}

constexpr std::array<int, 5> watchedSignals = {SIGINT, SIGALRM, SIGUSR1, SIGTERM, SIGHUP};

void addToEpoll(int epoll, int descriptor) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = descriptor;
    epoll_ctl(epoll, EPOLL_CTL_ADD, descriptor, &event);
}

} // namespace

HostInput::HostInput(StandardInput standardInput)
    : commands_(standardInput == StandardInput::Commands) {
    abortFlag = 0;
    closeFlag = 0;
    statusFlag = 0;
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
    }
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ >= 0 && wakePipe[0] >= 0) {
        addToEpoll(epoll_, wakePipe[0]);
    }
    if (epoll_ >= 0 && (commands_ || isatty(STDIN_FILENO))) {
        addToEpoll(epoll_, STDIN_FILENO);
        watchingTerminal_ = true;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : watchedSignals) {
        sigaction(number, &action, nullptr);
    }
}

HostInput::~HostInput() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int number : watchedSignals) {
        sigaction(number, &standard, nullptr);
    }
    if (epoll_ >= 0) {
        close(epoll_);
    }
    for (int& end : wakePipe) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
}

void HostInput::abortAfter(double seconds) {
    itimerval timer{};
    const double whole = std::floor(seconds);
    timer.it_value.tv_sec = time_t(whole);
    timer.it_value.tv_usec = suseconds_t((seconds - whole) * 1e6);
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) {
        timer.it_value.tv_usec = 1;
    }
    setitimer(ITIMER_REAL, &timer, nullptr);
}

bool HostInput::process() {
    std::array<char, 256> buffer{};
    while (wakePipe[0] >= 0 && read(wakePipe[0], buffer.data(), buffer.size()) > 0) {
    }
    if (commands_) {
        readCommands();
    } else if (watchingTerminal_) {
        pollfd terminal{STDIN_FILENO, POLLIN, 0};
        while (poll(&terminal, 1, 0) == 1 && (terminal.revents & (POLLIN | POLLHUP)) != 0) {
            if (read(STDIN_FILENO, buffer.data(), buffer.size()) <= 0) {
                // The terminal is gone: stop watching it, or the descriptor stays readable.
                epoll_ctl(epoll_, EPOLL_CTL_DEL, STDIN_FILENO, nullptr);
                watchingTerminal_ = false;
                break;
            }
        }
    }
    if (statusFlag != 0) {
        statusFlag = 0;
        if (status_) {
            std::fprintf(stderr, "%s\n", status_().c_str());
        }
    }
    return closeFlag != 0;
}

void HostInput::readCommands() {
    std::array<char, 4096> buffer{};
    pollfd commands{STDIN_FILENO, POLLIN, 0};
    while (watchingTerminal_ && poll(&commands, 1, 0) == 1 &&
           (commands.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got <= 0) {
            // The program that runs the host is gone, or has closed our input: close.
            epoll_ctl(epoll_, EPOLL_CTL_DEL, STDIN_FILENO, nullptr);
            watchingTerminal_ = false;
            closeFlag = 1;
            break;
        }
        partialLine_.append(buffer.data(), std::size_t(got));
        std::size_t end = 0;
        while ((end = partialLine_.find('\n')) != std::string::npos) {
            std::string line = partialLine_.substr(0, end);
            partialLine_.erase(0, end + 1);
            if (line == "cancel") {
                abortFlag = 1;
            } else {
                answers_.push_back(std::move(line));
            }
        }
    }
}

std::optional<std::string> HostInput::awaitAnswer() {
    for (;;) {
        process();
        if (!answers_.empty()) {
            std::string answer = std::move(answers_.front());
            answers_.pop_front();
            return answer;
        }
        if (!commands_ || !watchingTerminal_ || closeFlag != 0 || abortFlag != 0) {
            return std::nullopt;
        }
        pollfd input{epoll_, POLLIN, 0};
        poll(&input, 1, -1);
    }
}

bool HostInput::abortRequested() const {
    return abortFlag != 0;
}

bool HostInput::closeRequested() const {
    return closeFlag != 0;
}
