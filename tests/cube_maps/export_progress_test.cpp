// halvoren-cli export tells its progress on a terminal, one line rewritten as each face (or
// level of a face) is done, and ended by a line break; where its errors go to a file or a
// pipe it says nothing.
#include "browser_check.h"
#include "test_textures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

// What the command writes to the terminal it runs on, and its exit status.
std::pair<std::string, int> onTerminal(const std::string& command) {
    int terminal = -1, side = -1;
    if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) {
        return {"no terminal", -1};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, side, 2);
    posix_spawn_file_actions_addclose(&actions, terminal);
    std::string shell = "/bin/sh", flag = "-c", text = command;
    char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
    pid_t child = 0;
    const bool started = posix_spawn(&child, shell.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(side);
    std::string output;
    char buffer[4096];
    // The terminal's reads end with EIO once the child and its own children closed it.
    for (ssize_t count; started && (count = read(terminal, buffer, sizeof buffer)) > 0;) {
        output.append(buffer, std::size_t(count));
    }
    close(terminal);
    int status = -1;
    if (started) {
        waitpid(child, &status, 0);
    }
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(ExportProgress, ShowsALineOnATerminalAndNothingElsewhere) {
    const std::string panorama = "@template:orientation_FR.png";
    const std::string folder = freshTestFolder("cube_maps").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string last; // the line's last state
    };
    const Case cases[] = {
        {{"export", "ktx2", panorama, folder + "/sky.ktx2", "--face-size", "64"},
         "\rhalvoren-cli export: making " + folder + "/sky.ktx2, 6 of 6\r\n"},
        // 1024 with 512-pixel tiles: two levels a face.
        {{"export", "web", panorama, folder + "/web", "--face-size", "1024"},
         "\rhalvoren-cli export: writing " + folder + "/web, 12 of 12\r\n"},
    };
    for (const Case& c : cases) {
        const auto [shown, status] = onTerminal(halvorenCliCommand(c.arguments));
        EXPECT_EQ(status, 0) << shown;
        ASSERT_TRUE(shown.ends_with(c.last)) << shown;
        EXPECT_TRUE(shown.starts_with("\rhalvoren-cli export:")) << shown;
        std::filesystem::remove_all(c.arguments[3]);
        // Into a pipe: the same export, not a word.
        EXPECT_EQ(commandOutput(halvorenCliCommand(c.arguments) + " 2>&1"), "");
    }
}

} // namespace
