// halvoren-filterhost run as a child process of the test, with its standard error and output
// read through pipes and its end watched through a process descriptor.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// Paths of the built host and plug-ins.
std::string hostProgram();
std::string pluginFile(std::string_view libraryName);
std::string pluginFolder();

class HostProcess {
public:
    // Starts the host with these arguments; its standard input is /dev/null. On a terminal,
    // the host's input and both outputs are a pseudo-terminal whose output standardError()
    // collects.
    explicit HostProcess(const std::vector<std::string>& arguments, bool onTerminal = false);
    // Starts the host with its standard input a pipe, as a program that talks to it
    // (--talk) runs it: say() writes into the pipe, endInput() closes it.
    struct Talking {};
    HostProcess(const std::vector<std::string>& arguments, Talking);
    ~HostProcess();

    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Readable once the host has ended.
    int processDescriptor() const { return pidfd_; }

    void signal(int number) const;

    // Types on the host's terminal.
    void type(std::string_view text) const;

    void say(std::string_view text) const;
    void endInput();

    // Reads standard output until it holds the text; false when the host ended first or
    // nothing came for a long while.
    bool waitForOutput(std::string_view text);

    // Reads standard error until it holds the text that many times; false when the host
    // ended first or nothing came for a long while.
    bool waitForError(std::string_view text, std::size_t times = 1);

    // Waits for the end and answers the exit status (-1 for a crash or a hang).
    int finish();

    const std::string& standardError() const { return error_; }
    const std::string& standardOutput() const { return output_; }

private:
    enum class Input { Nothing, Terminal, Pipe };
    void start(const std::vector<std::string>& arguments, Input input);

    // Reads what the pipes hold; false when nothing happened within the time.
    bool readSome(int timeoutMilliseconds);

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int errorPipe_ = -1;
    int outputPipe_ = -1;
    int terminal_ = -1;
    int inputPipe_ = -1;
    int status_ = -2;
    std::string error_;
    std::string output_;
};

// Runs the host to its end.
struct HostResult {
    int status;
    std::string standardError;
    std::string standardOutput;
};
HostResult runHost(const std::vector<std::string>& arguments);
