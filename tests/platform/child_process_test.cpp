#include "platform/child_process.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override { folder = freshTestFolder("child_process"); }

    // Starts a shell script as the child; its arguments follow as $1, $2, ...
    static ChildProcess startScript(const std::string& script,
                                    const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments{"/bin/sh", "-c", script, "sh"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        int error = -1;
        ChildProcess child = ChildProcess::spawn(arguments, error);
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(child.valid());
        return child;
    }

    // Runs the script to its end and gives its exit status.
    static int runScript(const std::string& script, const std::vector<std::string>& extra = {}) {
        ChildProcess child = startScript(script, extra);
        EXPECT_TRUE(child.waitForEnd(60'000));
        const std::optional<int> status = child.collect();
        EXPECT_TRUE(status);
        return status.value_or(-1);
    }

    fs::path folder;
};

} // namespace

TEST_F(ChildProcessTest, ArgumentsArriveUnchangedWithoutAShell) {
    const fs::path out = folder / "arguments";
    const int status = runScript("out=$1; shift; for a in \"$@\"; do printf '%s|' \"$a\"; done "
                                 "> \"$out\"",
                                 {out.string(), "two words", "$HOME", "*", "a;b", ""});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(readWholeFile(out), "two words|$HOME|*|a;b||");
}

TEST_F(ChildProcessTest, InheritsOnlyTheStandardDescriptorsAndReadsNothing) {
    // A descriptor of ours without close-on-exec must still not reach the child.
    const int leaked = ::dup(STDERR_FILENO);
    ASSERT_GE(leaked, 0);
    const fs::path out = folder / "seen";
    const int status = runScript("ls /proc/$$/fd > \"$1\"; cat > \"$1.input\"", {out.string()});
    ::close(leaked);
    ASSERT_TRUE(WIFEXITED(status));
    // ls opens a descriptor of its own for the listing, so 0 to 2 and one more.
    std::string names = readWholeFile(out);
    EXPECT_EQ(names.find(std::to_string(leaked) + "\n"), std::string::npos) << names;
    EXPECT_EQ(readWholeFile(folder / "seen.input"), "");
}

TEST_F(ChildProcessTest, StartsWithDefaultSignalsUnblocked) {
    sigset_t blocked;
    ::sigemptyset(&blocked);
    ::sigaddset(&blocked, SIGTERM);
    sigset_t previous;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    const auto oldHandler = ::signal(SIGINT, SIG_IGN);
    // exec: a shell waiting for its sleep would hold the SIGINT until the sleep ends.
    ChildProcess child = startScript("exec sleep 30");
    ::signal(SIGINT, oldHandler);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    ASSERT_FALSE(child.hasEnded());
    // Neither our blocked SIGTERM nor our ignored SIGINT reach the child that way.
    ASSERT_EQ(::kill(child.processId(), SIGINT), 0);
    ASSERT_TRUE(child.waitForEnd(60'000));
    const std::optional<int> status = child.collect();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGINT);
}

TEST_F(ChildProcessTest, EndIsSeenOnTheDescriptorAndCollectedOnce) {
    ASSERT_EQ(::mkfifo((folder / "gate").c_str(), 0600), 0);
    ChildProcess child = startScript("read line < \"$1\"; exit 7", {(folder / "gate").string()});
    EXPECT_FALSE(child.hasEnded());
    EXPECT_FALSE(child.collect());
    EXPECT_GE(child.descriptor(), 0);
    std::ofstream(folder / "gate") << "go\n";
    ASSERT_TRUE(child.waitForEnd(60'000));
    const std::optional<int> status = child.collect();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 7);
    EXPECT_EQ(child.descriptor(), -1);
    EXPECT_FALSE(child.collect());
    // Collected means gone: no zombie of that id is left.
    EXPECT_EQ(::kill(child.processId(), 0), -1);
}

TEST_F(ChildProcessTest, ProgramThatCannotRunIsAnError) {
    const struct {
        std::vector<std::string> arguments;
        int error;
    } cases[] = {
        {{(folder / "missing").string()}, ENOENT},
        {{folder.string()}, EACCES},
        {{}, ENOENT},
    };
    for (const auto& c : cases) {
        int error = 0;
        const ChildProcess child = ChildProcess::spawn(c.arguments, error);
        EXPECT_FALSE(child.valid());
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(child.hasEnded());
    }
}
