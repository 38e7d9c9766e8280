#include "platform/message_sink.h"
#include "platform/settings_paths.h"
#include "platform/settings_store.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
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

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
        bool userFirst;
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
        std::string text = "unchanged";
        EXPECT_EQ(readSettingString("PaintApp", text, false, c.userFirst), c.expected.has_value())
            << c.what;
        EXPECT_EQ(text, c.expected.value_or("unchanged")) << c.what;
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
        std::int32_t number = 12345;
        EXPECT_EQ(readSettingNumber("shiftAmount", number, false, true), c.expected.has_value())
            << c.stored;
        EXPECT_EQ(number, c.expected.value_or(12345)) << c.stored;
    }
}

TEST_F(SettingsStore, ReportSwitchShowsTheMissingValueBox) {
    writeText(machineFile(), R"({"DocPath": "/usr/share/doc/halvoren", "LastType": 3})");
    std::string text;
    std::int32_t number = 0;

    EXPECT_TRUE(readSettingString("DocPath", text, true, true));
    EXPECT_TRUE(readSettingNumber("LastType", number, true, false));
    EXPECT_FALSE(readSettingString("DefaultFile", text, false, true));
    EXPECT_FALSE(readSettingNumber("DocPath", number, false, true));
    EXPECT_TRUE(messages.empty());

    EXPECT_FALSE(readSettingString("DefaultFile", text, true, true));
    EXPECT_FALSE(readSettingNumber("DocPath", number, true, true));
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
    const std::string machineBefore = readText(machineFile());

    EXPECT_TRUE(writeSettingString("PaintApp", "/usr/bin/paint"));
    EXPECT_TRUE(writeSettingNumber("shiftAmount", 30));
    EXPECT_TRUE(writeSettingNumber("LastType", -1));
    EXPECT_TRUE(writeSettingString("LastFolder", std::string("/tmp\0junk", 9)));
    EXPECT_TRUE(writeSettingString("PaintApp", "/usr/bin/other")); // replaces, keeps the rest

    std::string text;
    std::int32_t number = 0;
    EXPECT_TRUE(readSettingString("PaintApp", text, false, true));
    EXPECT_EQ(text, "/usr/bin/other");
    EXPECT_TRUE(readSettingNumber("shiftAmount", number, false, true));
    EXPECT_EQ(number, 30);
    EXPECT_TRUE(readSettingNumber("LastType", number, false, true));
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(readSettingString("LastFolder", text, false, true));
    EXPECT_EQ(text, "/tmp");
    EXPECT_FALSE(readSettingString("shiftAmount", text, false, true));
    EXPECT_FALSE(readSettingNumber("PaintApp", number, false, true));

    EXPECT_EQ(readText(machineFile()), machineBefore);
    EXPECT_TRUE(readSettingString("PaintApp", text, false, false));
    EXPECT_EQ(text, "machine");
    // Only the settings file itself: no temporary file is left behind.
    EXPECT_EQ(filesBesideUserFile(), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsStore, WriteReplacesAValueStoredUnderAnotherCase) {
    writeText(userFile(), R"({"pcxdither": 100})");
    EXPECT_TRUE(writeSettingNumber("PCXDither", 200));
    EXPECT_EQ(readText(userFile()).find("PCXDither"), std::string::npos);
    std::int32_t number = 0;
    EXPECT_TRUE(readSettingNumber("PCXDither", number, false, true));
    EXPECT_EQ(number, 200);
}

TEST_F(SettingsStore, ValuesThatCouldNotBeReadBackAreNotWritten) {
    writeText(userFile(), R"({"PaintApp": "kept"})");
    const std::string before = readText(userFile());
    EXPECT_FALSE(writeSettingString("PaintApp", std::string(260, 'x')));
    EXPECT_FALSE(writeSettingString("PaintApp", "caf\xE9")); // Latin-1, not UTF-8
    EXPECT_EQ(readText(userFile()), before);
    EXPECT_TRUE(writeSettingString("PaintApp", std::string(259, 'x')));
}

TEST_F(SettingsStore, UserFileThatCannotBeReadIsNotReplaced) {
    fs::create_directories(userFile()); // a folder where the file should be
    writeText(userFile() / "inside", "x");
    EXPECT_FALSE(writeSettingString("PaintApp", "/usr/bin/paint"));
    EXPECT_TRUE(fs::is_directory(userFile()));
    EXPECT_EQ(readText(userFile() / "inside"), "x");
}

TEST_F(SettingsStore, LinkedUserFileStaysLinked) {
    const fs::path target = root_ / "dotfiles/halvoren.json";
    writeText(target, R"({"PaintApp": "old"})");
    fs::create_directories(userFile().parent_path());
    fs::create_symlink(target, userFile());
    EXPECT_TRUE(writeSettingString("PaintApp", "new"));
    EXPECT_TRUE(fs::is_symlink(userFile()));
    EXPECT_NE(readText(target).find("new"), std::string::npos);
}

TEST_F(SettingsStore, DamagedFileCountsAsMissingAndIsReportedOnce) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"syntax", R"({"PaintApp": "user",)"},
        {"not an object", R"(["PaintApp", "user"])"},
        {"not UTF-8", "{\"PaintApp\": \"caf\xE9\"}"},
        {"too large", R"({"PaintApp": "user", "pad": ")" + std::string(1 << 20, ' ') + "\"}"},
    };
    for (const auto& c : cases) {
        messages.clear();
        writeText(userFile(), c.text);
        writeText(machineFile(), R"({"PaintApp": "machine"})");
        std::string text;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(readSettingString("PaintApp", text, false, true)) << c.what;
            EXPECT_EQ(text, "machine") << c.what;
        }
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_NE(messages[0].text.find(userFile().string()), std::string::npos) << c.what;
        EXPECT_EQ(messages[0].caption, moduleCaption());

        // Once the file has been read well, the same damage is news again.
        writeText(userFile(), "{}");
        EXPECT_TRUE(readSettingString("PaintApp", text, false, true));
        writeText(userFile(), c.text);
        EXPECT_TRUE(readSettingString("PaintApp", text, false, true));
        EXPECT_EQ(messages.size(), 2u) << c.what;
    }
}

TEST_F(SettingsStore, WriteKeepsADamagedUserFileBesideTheNewOne) {
    const std::string damaged = R"({"PaintApp": "/usr/bin/paint", "shiftAmount": 3)";
    writeText(userFile(), damaged);
    EXPECT_TRUE(writeSettingNumber("LastType", 2));

    EXPECT_EQ(readText(userFile().string() + ".damaged"), damaged);
    std::int32_t number = 0;
    EXPECT_TRUE(readSettingNumber("LastType", number, false, true));
    EXPECT_EQ(number, 2);
    ASSERT_EQ(messages.size(), 2u); // the damage, then where the file was kept
    EXPECT_NE(messages[1].text.find(userFile().string() + ".damaged"), std::string::npos);

    // A second damaged file does not replace the first one kept.
    writeText(userFile(), "not json");
    EXPECT_TRUE(writeSettingNumber("LastType", 3));
    EXPECT_EQ(readText(userFile().string() + ".damaged"), damaged);
    EXPECT_EQ(readText(userFile().string() + ".damaged-2"), "not json");
    EXPECT_EQ(filesBesideUserFile(),
              (std::vector<std::string>{"settings.json", "settings.json.damaged",
                                        "settings.json.damaged-2"}));
}
