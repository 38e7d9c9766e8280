#include "platform/message_sink.h"
#include "platform/settings_paths.h"
#include "platform/settings_store.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Runs check in a child process and gives its answer: empty when all went well, else what
// went wrong. A child that has not finished after half a minute (it waits for ever) is killed and
// answered for, so that the test fails instead of hanging.
std::string inBoundedChild(const std::function<std::string()>& check) {
    int answer[2];
    if (::pipe(answer) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        const std::string problem = check();
        const ssize_t written = ::write(answer[1], problem.data(), problem.size());
        ::_exit(written == ssize_t(problem.size()) ? 0 : 1);
    }
    ::close(answer[1]);
    std::string problem;
    if (!endsWithin(child, 30'000)) {
        problem = "the program did not finish: it waits on the settings file";
    } else {
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(answer[0], buffer, sizeof buffer)) > 0) {
            problem.append(buffer, std::size_t(got));
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (problem.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        problem = "the child failed";
    }
    ::close(answer[0]);
    return problem;
}

// Text nested depth deep: [[[…]]].
std::string nested(int depth) {
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

// Both settings files in a fresh temporary tree, and every message box recorded.
class SettingsStore : public ::testing::Test {
protected:
    SettingsStore()
        : root_(makeRoot()), home_("HALVOREN_CONFIG_HOME", (root_ / "user").string()),
          dirs_("HALVOREN_CONFIG_DIRS",
                (root_ / "machine").string() + ":" + (root_ / "other").string()) {
        previousSink_ = setMessageSink([this](const Message& message) {
            messages.push_back(message);
            return message.defaultAnswer;
        });
    }
    ~SettingsStore() override {
        setMessageSink(previousSink_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static fs::path makeRoot() {
        std::string pattern = (fs::temp_directory_path() / "settings-XXXXXX").string();
        return ::mkdtemp(pattern.data());
    }

    fs::path userFile() const { return root_ / "user/Ortlan/Halvoren/settings.json"; }
    fs::path machineFile() const { return root_ / "machine/Ortlan/Halvoren/settings.json"; }

    std::vector<std::string> filesBesideUserFile() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(userFile().parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    ScopedVariable home_;
    ScopedVariable dirs_;
    MessageSink previousSink_;
    std::vector<Message> messages;
};

} // namespace

TEST_F(SettingsStore, FilesLieWhereTheVariablesPoint) {
    EXPECT_EQ(userSettingsFile(), userFile());
    EXPECT_EQ(machineSettingsFile(), machineFile());

    const struct {
        std::optional<std::string> ourHome, xdgHome, home, ourDirs, xdgDirs;
        const char* user;
        const char* machine;
    } cases[] = {
        {"/a", "/b", "/h", "/c:/d", "/e", "/a", "/c"},
        {std::nullopt, "/b", "/h", std::nullopt, "/e:/f", "/b", "/e"},
        {std::nullopt, std::nullopt, "/h", std::nullopt, std::nullopt, "/h/.config", "/etc/xdg"},
        // Relative folders are not valid and are passed over.
        {"rel", std::nullopt, "/h", "rel:/later", std::nullopt, "/h/.config", "/later"},
        {"", "", "/h", "", "", "/h/.config", "/etc/xdg"},
    };
    for (const auto& c : cases) {
        ScopedVariable ourHome("HALVOREN_CONFIG_HOME", c.ourHome);
        ScopedVariable xdgHome("XDG_CONFIG_HOME", c.xdgHome);
        ScopedVariable home("HOME", c.home);
        ScopedVariable ourDirs("HALVOREN_CONFIG_DIRS", c.ourDirs);
        ScopedVariable xdgDirs("XDG_CONFIG_DIRS", c.xdgDirs);
        EXPECT_EQ(userSettingsFile(), fs::path(c.user) / "Ortlan/Halvoren/settings.json");
        EXPECT_EQ(machineSettingsFile(), fs::path(c.machine) / "Ortlan/Halvoren/settings.json");
    }
}

TEST(UserCacheFolder, FollowsOurVariableThenXdgsThenTheHomeFolder) {
    const struct {
        std::optional<std::string> ourHome, xdgHome, home;
        const char* folder;
    } cases[] = {
        {"/a", "/b", "/h", "/a"},
        {std::nullopt, "/b", "/h", "/b"},
        {"rel", "", "/h", "/h/.cache"},
    };
    for (const auto& c : cases) {
        ScopedVariable ourHome("HALVOREN_CACHE_HOME", c.ourHome);
        ScopedVariable xdgHome("XDG_CACHE_HOME", c.xdgHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(userCacheFolder(), fs::path(c.folder) / "Ortlan/Halvoren");
    }
}

TEST_F(SettingsStore, StringsAreReadFromTheFilesTriedAndOnlyAsStrings) {
    const std::string longest(259, 'x');
    const struct {
        const char* what;
        std::string user, machine;
        bool userFirst; // else the machine's file alone
        std::optional<std::string> expected;
    } cases[] = {
        {"user wins", R"({"PaintApp": "user"})", R"({"PaintApp": "machine"})", true, "user"},
        {"machine only", "", R"({"PaintApp": "machine"})", true, "machine"},
        {"user not tried", R"({"PaintApp": "user"})", "", false, std::nullopt},
        {"machine alone", R"({"PaintApp": "user"})", R"({"PaintApp": "m"})", false, "m"},
        {"number is no string", R"({"PaintApp": 5})", "", true, std::nullopt},
        {"wrong type in user falls to machine", R"({"PaintApp": 5})", R"({"PaintApp": "m"})", true,
         "m"},
        {"null", R"({"PaintApp": null})", "", true, std::nullopt},
        {"259 bytes", R"({"PaintApp": ")" + longest + R"("})", "", true, longest},
        {"260 bytes", R"({"PaintApp": ")" + longest + R"(y"})", "", true, std::nullopt},
        {"cut at NUL", R"({"PaintApp": "ab\u0000cd"})", "", true, "ab"},
        {"other case", R"({"paintapp": "folded"})", "", true, "folded"},
        {"exact case first", R"({"PAINTAPP": "folded", "PaintApp": "exact"})", "", true, "exact"},
        {"empty string", R"({"PaintApp": ""})", "", true, ""},
        {"nowhere", "", "", true, std::nullopt},
    };
    for (const auto& c : cases) {
        fs::remove_all(root_ / "user");
        fs::remove_all(root_ / "machine");
        if (!c.user.empty()) {
            writeText(userFile(), c.user);
        }
        if (!c.machine.empty()) {
            writeText(machineFile(), c.machine);
        }
        EXPECT_EQ(readSettingString("PaintApp", IfMissing::Silent,
                                    c.userFirst ? SettingFiles::UserThenMachine
                                                : SettingFiles::MachineOnly),
                  c.expected)
            << c.what;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStore, NumbersAreReadOnlyAsWhole32BitNumbers) {
    const struct {
        const char* stored;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"45", 45},
        {"-1", -1},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"4294967295", -1}, // the same 32 bits
        {"4294967296", std::nullopt},
        {"-2147483649", std::nullopt},
        {"\"45\"", std::nullopt},
        {"45.5", std::nullopt},
        {"true", std::nullopt},
        {"[45]", std::nullopt},
    };
    for (const auto& c : cases) {
        writeText(userFile(), std::string(R"({"shiftAmount": )") + c.stored + "}");
        EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), c.expected) << c.stored;
    }
}

TEST_F(SettingsStore, ReportSwitchShowsTheMissingValueBox) {
    writeText(machineFile(), R"({"DocPath": "/usr/share/doc/halvoren", "LastType": 3})");

    EXPECT_TRUE(readSettingString("DocPath", IfMissing::ShowError).has_value());
    EXPECT_TRUE(
        readSettingNumber("LastType", IfMissing::ShowError, SettingFiles::MachineOnly).has_value());
    EXPECT_EQ(readSettingString("DefaultFile", IfMissing::Silent), std::nullopt);
    EXPECT_EQ(readSettingNumber("DocPath", IfMissing::Silent), std::nullopt);
    EXPECT_TRUE(messages.empty());

    EXPECT_EQ(readSettingString("DefaultFile", IfMissing::ShowError), std::nullopt);
    EXPECT_EQ(readSettingNumber("DocPath", IfMissing::ShowError), std::nullopt);
    ASSERT_EQ(messages.size(), 2u);
    for (const Message& message : messages) {
        EXPECT_EQ(message.text,
                  "Error: Halvoren registry information missing;\nremove and then reinstall "
                  "Halvoren.");
        EXPECT_EQ(message.caption, moduleCaption());
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
    }
}

TEST_F(SettingsStore, WritesGoToTheUserFileOnlyAndKeepTheirType) {
    writeText(machineFile(), R"({"PaintApp": "machine"})");
    const std::string machineBefore = readWholeFile(machineFile());

    EXPECT_TRUE(writeSettingString("PaintApp", "/usr/bin/paint"));
    EXPECT_TRUE(writeSettingNumber("shiftAmount", 30));
    EXPECT_TRUE(writeSettingNumber("LastType", -1));
    EXPECT_TRUE(writeSettingString("LastFolder", std::string("/tmp\0junk", 9)));
    EXPECT_TRUE(writeSettingString("PaintApp", "/usr/bin/other")); // replaces, keeps the rest

    EXPECT_EQ(readSettingString("PaintApp", IfMissing::Silent), "/usr/bin/other");
    EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), 30);
    EXPECT_EQ(readSettingNumber("LastType", IfMissing::Silent), -1);
    EXPECT_EQ(readSettingString("LastFolder", IfMissing::Silent), "/tmp");
    EXPECT_EQ(readSettingString("shiftAmount", IfMissing::Silent), std::nullopt);
    EXPECT_EQ(readSettingNumber("PaintApp", IfMissing::Silent), std::nullopt);

    EXPECT_EQ(readWholeFile(machineFile()), machineBefore);
    EXPECT_EQ(readSettingString("PaintApp", IfMissing::Silent, SettingFiles::MachineOnly),
              "machine");
    // Only the settings file itself: no temporary file is left behind.
    EXPECT_EQ(filesBesideUserFile(), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStore, WriteReplacesAValueStoredUnderAnotherCase) {
    writeText(userFile(), R"({"pcxdither": 100})");
    EXPECT_TRUE(writeSettingNumber("PCXDither", 200));
    EXPECT_EQ(readWholeFile(userFile()).find("PCXDither"), std::string::npos);
    EXPECT_EQ(readSettingNumber("PCXDither", IfMissing::Silent), 200);
}

TEST_F(SettingsStore, ValuesThatCouldNotBeReadBackAreNotWritten) {
    writeText(userFile(), R"({"PaintApp": "kept"})");
    const std::string before = readWholeFile(userFile());
    EXPECT_FALSE(writeSettingString("PaintApp", std::string(260, 'x')));
    EXPECT_FALSE(writeSettingString("PaintApp", "caf\xE9")); // Latin-1, not UTF-8
    EXPECT_EQ(readWholeFile(userFile()), before);
    EXPECT_TRUE(writeSettingString("PaintApp", std::string(259, 'x')));
}

TEST_F(SettingsStore, UserFileThatCannotBeReadIsNotReplaced) {
    fs::create_directories(userFile()); // a folder where the file should be
    writeText(userFile() / "inside", "x");
    EXPECT_FALSE(writeSettingString("PaintApp", "/usr/bin/paint"));
    EXPECT_TRUE(fs::is_directory(userFile()));
    EXPECT_EQ(readWholeFile(userFile() / "inside"), "x");
}

TEST_F(SettingsStore, LinkedUserFileStaysLinked) {
    const fs::path target = root_ / "dotfiles/halvoren.json";
    writeText(target, R"({"PaintApp": "old"})");
    fs::create_directories(userFile().parent_path());
    fs::create_symlink(target, userFile());
    EXPECT_TRUE(writeSettingString("PaintApp", "new"));
    EXPECT_TRUE(fs::is_symlink(userFile()));
    EXPECT_NE(readWholeFile(target).find("new"), std::string::npos);
}

TEST_F(SettingsStore, DamagedFileCountsAsMissingAndIsReportedOnce) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"syntax", R"({"PaintApp": "user",)"},
        {"not an object", R"(["PaintApp", "user"])"},
        {"deep, not an object", nested(400000)},
        {"not UTF-8", "{\"PaintApp\": \"caf\xE9\"}"},
        {"too large", R"({"PaintApp": "user", "pad": ")" + std::string(1 << 20, ' ') + "\"}"},
    };
    for (const auto& c : cases) {
        messages.clear();
        writeText(userFile(), c.text);
        writeText(machineFile(), R"({"PaintApp": "machine"})");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(readSettingString("PaintApp", IfMissing::Silent), "machine") << c.what;
        }
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_NE(messages[0].text.find(userFile().string()), std::string::npos) << c.what;
        EXPECT_EQ(messages[0].caption, moduleCaption());

        // Once the file has been read well, the same damage is news again.
        writeText(userFile(), "{}");
        EXPECT_TRUE(readSettingString("PaintApp", IfMissing::Silent).has_value());
        writeText(userFile(), c.text);
        EXPECT_TRUE(readSettingString("PaintApp", IfMissing::Silent).has_value());
        EXPECT_EQ(messages.size(), 2u) << c.what;
    }
}

TEST_F(SettingsStore, WriteKeepsADamagedUserFileBesideTheNewOne) {
    const std::string damaged = R"({"PaintApp": "/usr/bin/paint", "shiftAmount": 3)";
    writeText(userFile(), damaged);
    EXPECT_TRUE(writeSettingNumber("LastType", 2));

    EXPECT_EQ(readWholeFile(userFile().string() + ".damaged"), damaged);
    EXPECT_EQ(readSettingNumber("LastType", IfMissing::Silent), 2);
    ASSERT_EQ(messages.size(), 2u); // the damage, then where the file was kept
    EXPECT_NE(messages[1].text.find(userFile().string() + ".damaged"), std::string::npos);

    // A second damaged file does not replace the first one kept.
    writeText(userFile(), "not json");
    EXPECT_TRUE(writeSettingNumber("LastType", 3));
    EXPECT_EQ(readWholeFile(userFile().string() + ".damaged"), damaged);
    EXPECT_EQ(readWholeFile(userFile().string() + ".damaged-2"), "not json");
    EXPECT_EQ(filesBesideUserFile(),
              (std::vector<std::string>{"settings.json", "settings.json.damaged",
                                        "settings.json.damaged-2"}));
}

TEST_F(SettingsStore, SpecialFilesAreNeverWaitedOnNorReplaced) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }},
        // Looks regular, but the kernel's files may wait for ever (/proc/kmsg does).
        {"kernel's file",
         [](const fs::path& file) { fs::create_symlink("/proc/self/status", file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "user");
        fs::remove_all(root_ / "machine");
        fs::create_directories(userFile().parent_path());
        fs::create_directories(machineFile().parent_path());
        c.make(userFile());
        writeText(machineFile(), R"({"PaintApp": "machine"})");
        const std::string problem = inBoundedChild([&]() -> std::string {
            if (readSettingString("PaintApp", IfMissing::Silent) != "machine") {
                return "the machine's value was not read";
            }
            if (readSettingNumber("shiftAmount", IfMissing::Silent)) {
                return "a value came from nowhere";
            }
            if (writeSettingNumber("shiftAmount", 30)) {
                return "the special file was written over";
            }
            // Told on the first read (a link's target may be told again by the write).
            if (messages.empty() ||
                messages[0].text.find(userFile().string()) == std::string::npos ||
                messages[0].text.find("not a regular file") == std::string::npos) {
                return "not told: " + std::to_string(messages.size()) + " messages";
            }
            return {};
        });
        EXPECT_EQ(problem, "");
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(userFile()))); // not written over
    }

    // A special machine file is passed over too.
    fs::remove_all(root_ / "user");
    fs::remove(machineFile());
    ASSERT_EQ(::mkfifo(machineFile().c_str(), 0600), 0);
    writeText(userFile(), R"({"PaintApp": "user"})");
    EXPECT_EQ(inBoundedChild([] {
                  return readSettingString("PaintApp", IfMissing::Silent, SettingFiles::MachineOnly)
                             ? std::string("a value was read from a FIFO")
                             : std::string();
              }),
              "");
}

TEST_F(SettingsStore, NestedValuesAreRefusedAndTheOthersKept) {
    // Deep enough that writing it back indented would take megabytes.
    const std::string original = R"({"PaintApp": "/usr/bin/paint", "deep": )" + nested(2000) +
                                 R"(, "shiftAmount": 30, "table": {"a": {"b": 1}}, "empty": []})";
    writeText(userFile(), original);
    writeText(machineFile(), R"({"deep": "machine", "DocPath": [[["/usr/share"]]]})");

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(readSettingString("PaintApp", IfMissing::Silent), "/usr/bin/paint");
        EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), 30);
        // The user's nested value is none, so the machine's counts.
        EXPECT_EQ(readSettingString("deep", IfMissing::Silent), "machine");
        EXPECT_EQ(readSettingString("DocPath", IfMissing::Silent), std::nullopt);
        EXPECT_EQ(readSettingString("table", IfMissing::Silent), std::nullopt);
    }
    // Each file told once, naming what it refused.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].text.find(userFile().string()), std::string::npos);
    EXPECT_NE(messages[0].text.find(R"("deep", "table", "empty")"), std::string::npos)
        << messages[0].text;
    EXPECT_NE(messages[1].text.find(machineFile().string()), std::string::npos);
    EXPECT_NE(messages[1].text.find(R"("DocPath")"), std::string::npos) << messages[1].text;

    // A write keeps the file as it was and writes the flat values again, small.
    messages.clear();
    EXPECT_TRUE(writeSettingNumber("LastType", 2));
    EXPECT_EQ(readWholeFile(userFile().string() + ".damaged"), original);
    EXPECT_LT(fs::file_size(userFile()), 200u) << readWholeFile(userFile());
    EXPECT_EQ(readSettingString("PaintApp", IfMissing::Silent), "/usr/bin/paint");
    EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), 30);
    EXPECT_EQ(readSettingNumber("LastType", IfMissing::Silent), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(userFile().string() + ".damaged"), std::string::npos);
}
