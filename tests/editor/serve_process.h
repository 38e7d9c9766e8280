// halvoren-cli serve run by a test: commands written to its standard input, its answer and
// event lines read from its standard output. Standard error is the test's.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class ServeProcess {
public:
    // Starts halvoren-cli with these arguments after the program.
    explicit ServeProcess(const std::vector<std::string>& arguments);
    // Ends the input and waits for the end; kills a process that does not end.
    ~ServeProcess();

    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Sends the command and gives the answer, the next line that is not an event.
    std::string command(const std::string& line);

    // Reads lines until one satisfies wanted and gives it; empty (after a test failure) when
    // the output ended or nothing fitting came for a minute.
    std::string waitForLine(const std::function<bool(const std::string&)>& wanted);
    // Waits for that exact line.
    bool waitFor(const std::string& line);

    // Every line read so far, answers and events.
    const std::vector<std::string>& lines() const { return lines_; }
    // Forgets the lines read so far.
    void clearLines() { lines_.clear(); }

    void signal(int number) const;

    // Closes the input, reads the output to its end and gives the exit status (-1 when
    // killed by a signal).
    int finish();

private:
    bool readLine(std::string& line, int timeoutMilliseconds);
    // Closes the input and reads the output to its end.
    void drainToEnd();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int status_ = -2;
    std::string buffer_;
    std::vector<std::string> lines_;
};
