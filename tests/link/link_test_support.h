// What the link tests share: a link name and a private runtime folder of their own (so that
// tests running side by side, or a real editor, are never met), captured message boxes, and
// the other side of the link played by a forked process.
#pragma once

#include "platform/message_sink.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the boxes shown since SetUp.
    std::vector<std::string> shownTexts;

private:
    MessageSink previousSink_;
    std::string runtimeFolder_;
    std::optional<ScopedVariable> runtime_;
};

// Runs body in a child process and returns its id; the child ends with body's result.
pid_t runPeer(const std::function<int()>& body);
// Waits for the child and returns its exit status, or 128 + signal when it was killed.
int joinPeer(pid_t child);

// A pipe for telling the other process that a step is done.
class Signal {
public:
    Signal();
    ~Signal();
    void notify();
    // Blocks until notify was called in any process.
    void await();

private:
    int ends_[2] = {-1, -1};
};
