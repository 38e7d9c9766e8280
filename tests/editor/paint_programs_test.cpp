#include "editor/engine/paint_programs.h"
#include "platform/message_sink.h"
#include "platform/settings_store.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Settings in a folder of the test's own, every message box recorded, and a paint program
// that is a shell script of the test.
class PaintProgramsTest : public ::testing::Test {
protected:
    PaintProgramsTest()
        : folder_(freshTestFolder("paint_programs")),
          home_("HALVOREN_CONFIG_HOME", (folder_ / "user").string()),
          dirs_("HALVOREN_CONFIG_DIRS", (folder_ / "machine").string()) {
        previousSink_ = setMessageSink([this](const Message& message) {
            messages.push_back(message.text);
            return message.defaultAnswer;
        });
    }
    ~PaintProgramsTest() override { setMessageSink(previousSink_); }

    // Makes the script the "PaintApp".
    std::string usePaintScript(const std::string& body) {
        const fs::path script = folder_ / "paint program";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        EXPECT_TRUE(writeSettingString("PaintApp", script.string()));
        return script.string();
    }

    fs::path folder_;
    ScopedVariable home_;
    ScopedVariable dirs_;
    MessageSink previousSink_;
    std::vector<std::string> messages;
    PaintPrograms programs;
};

// Waits until the one program kept has ended.
struct ChildProcessEnd {
    explicit ChildProcessEnd(const PaintPrograms& programs) : programs_(programs) {}
    bool wait() const {
        const std::vector<int> descriptors = programs_.descriptors(0);
        if (descriptors.size() != 1) {
            return false;
        }
        pollfd entry{.fd = descriptors[0], .events = POLLIN, .revents = 0};
        return ::poll(&entry, 1, 60'000) == 1;
    }
    const PaintPrograms& programs_;
};

} // namespace

TEST_F(PaintProgramsTest, MissingSettingStartsNothing) {
    const PaintProgramLaunch launch = programs.launchPaintProgram("/tmp/T_HVabcdef.bmp");
    EXPECT_FALSE(launch.started);
    EXPECT_EQ(messages, std::vector<std::string>{std::string(settingMissingText) + "\n\n" +
                                                 choosePaintProgramText});
    EXPECT_EQ(programs.kept(), 0u);
}

TEST_F(PaintProgramsTest, ProgramThatCannotStartIsReportedWithItsCommandLine) {
    const std::string missing = (folder_ / "no such program").string();
    ASSERT_TRUE(writeSettingString("PaintApp", missing));
    const PaintProgramLaunch launch = programs.launchPaintProgram("/tmp/T_HV1.bmp");
    EXPECT_FALSE(launch.started);
    EXPECT_EQ(messages, std::vector<std::string>{"Error starting paint program: \"" + missing +
                                                 "\" /tmp/T_HV1.bmp:\nNo such file or directory" +
                                                 "\n\n" + choosePaintProgramText});
}

// A program that starts but fails within its start-up check did not take the canvas: it is
// told as a program that could not be started, with how it ended, and nothing is kept.
TEST_F(PaintProgramsTest, ProgramThatFailsAtOnceIsToldAndPointsToPreferences) {
    const auto script = [this](const char* name, const char* body) {
        const fs::path path = folder_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    };
    const fs::path notAProgram = folder_ / "notes.txt";
    std::ofstream(notAProgram) << "GIMP\n";
    fs::permissions(notAProgram, fs::perms::owner_all);
    struct Row {
        const char* name;
        std::string program;
        const char* reason;
    } const rows[] = {
        {"exit status", script("failing", "exit 3"),
         "The program ended at once with exit status 3"},
        {"signal", script("killed", "kill -9 $$"), "The program was ended by signal 9"},
        {"no program", notAProgram.string(), "Exec format error"},
        {"a folder", folder_.string(), "Permission denied"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        ASSERT_TRUE(writeSettingString("PaintApp", row.program));
        const PaintProgramLaunch launch = programs.launchPaintProgram("/tmp/T_HV2.bmp");
        EXPECT_FALSE(launch.started);
        EXPECT_EQ(launch.runningProcessId, 0);
        EXPECT_EQ(programs.kept(), 0u);
        EXPECT_EQ(messages, std::vector<std::string>{"Error starting paint program: \"" +
                                                     row.program + "\" /tmp/T_HV2.bmp:\n" +
                                                     row.reason + "\n\n" + choosePaintProgramText});
    }
}

TEST_F(PaintProgramsTest, ProgramThatEndsAtOnceIsNoPeer) {
    usePaintScript("printf '%s|' \"$@\" > \"$(dirname \"$0\")/arguments\"");
    const std::string canvas = (folder_ / "canvas with blanks.bmp").string();
    const PaintProgramLaunch launch = programs.launchPaintProgram(canvas);
    EXPECT_TRUE(launch.started);
    EXPECT_EQ(launch.runningProcessId, 0);
    EXPECT_EQ(programs.kept(), 0u); // collected at once
    EXPECT_EQ(readWholeFile(folder_ / "arguments"), canvas + "|");
    EXPECT_TRUE(messages.empty());
}

TEST_F(PaintProgramsTest, ProgramStillRunningIsKeptUntilItEnds) {
    const fs::path gate = folder_ / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    usePaintScript("read line < \"$(dirname \"$0\")/gate\"");
    // It cannot end before its gate opens: the check need not wait to see it running.
    programs.setStartCheckTime(std::chrono::milliseconds(0));
    const PaintProgramLaunch launch = programs.launchPaintProgram("canvas.bmp");
    ASSERT_TRUE(launch.started);
    ASSERT_GT(launch.runningProcessId, 0);
    EXPECT_EQ(programs.kept(), 1u);
    EXPECT_EQ(programs.descriptors(0).size(), 1u);
    EXPECT_TRUE(programs.descriptors(launch.runningProcessId).empty());

    std::ofstream(gate) << "done\n";
    ASSERT_TRUE(ChildProcessEnd(programs).wait());
    EXPECT_EQ(programs.latestRunning(), 0);
    // While the link records it, or a plug-in host, as the peer, it is left for later.
    const pid_t host = ::getpid();
    for (const pid_t peer : {launch.runningProcessId, host}) {
        EXPECT_FALSE(programs.collectEnded(peer));
        EXPECT_TRUE(programs.descriptors(peer).empty());
        EXPECT_EQ(programs.kept(), 1u);
        EXPECT_EQ(::kill(launch.runningProcessId, 0), 0); // a zombie, not yet collected
    }
    // With no peer its end is told once, and it is collected.
    EXPECT_TRUE(programs.collectEnded(0));
    EXPECT_EQ(programs.kept(), 0u);
    EXPECT_EQ(::kill(launch.runningProcessId, 0), -1);
    EXPECT_FALSE(programs.collectEnded(0));
}

TEST_F(PaintProgramsTest, EndSeenByTheLinkIsNotToldAgain) {
    const fs::path gate = folder_ / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    usePaintScript("read line < \"$(dirname \"$0\")/gate\"");
    // It cannot end before its gate opens: the check need not wait to see it running.
    programs.setStartCheckTime(std::chrono::milliseconds(0));
    const PaintProgramLaunch launch = programs.launchPaintProgram("canvas.bmp");
    ASSERT_GT(launch.runningProcessId, 0);
    EXPECT_EQ(programs.latestRunning(), launch.runningProcessId);
    std::ofstream(gate) << "done\n";
    ASSERT_TRUE(ChildProcessEnd(programs).wait());
    programs.endSeen(launch.runningProcessId);
    EXPECT_EQ(programs.kept(), 0u);
    EXPECT_FALSE(programs.collectEnded(0));
}
