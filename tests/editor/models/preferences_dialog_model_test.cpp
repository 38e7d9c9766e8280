#include "editor/models/plugin_installation.h"
#include "editor/models/preferences_dialog_model.h"
#include "fake_dialog_controls.h"
#include "platform/settings_store.h"
#include "tests/support/desktop_entries.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Id = PreferencesDialogModel::ControlId;

// A fresh folder with its own settings files, the installation's plug-in folder holding the
// five plug-ins and an install folder for the log.
class PreferencesTest : public ::testing::Test {
protected:
    // A short folder, so that the error box's 260 characters hold both paths and the system's
    // text.
    PreferencesTest()
        : folder_(shortFolder()), home_("HALVOREN_CONFIG_HOME", (folder_ / "user").string()),
          dirs_("HALVOREN_CONFIG_DIRS", (folder_ / "machine").string()) {
        fs::create_directories(plugins());
        fs::create_directories(install());
        for (const char* name : pluginFileNames) {
            std::ofstream(plugins() / name) << "plug-in " << name;
        }
    }

    fs::path plugins() const { return folder_ / "installed plugins"; }
    fs::path install() const { return folder_ / "install"; }
    fs::path folder() const { return folder_; }

    // The machine file, as an installer writes it; a value of std::nullopt is left out.
    void installMachineSettings(std::optional<std::string> pluginPath,
                                std::optional<std::string> halvorenPath) {
        fs::create_directories(folder_ / "machine/Ortlan/Halvoren");
        std::string json = "{\"PaintApp\": \"/usr/bin/paint\"";
        if (pluginPath) {
            json += ", \"PluginPath\": \"" + *pluginPath + "\"";
        }
        if (halvorenPath) {
            json += ", \"HalvorenPath\": \"" + *halvorenPath + "\"";
        }
        std::ofstream(folder_ / "machine/Ortlan/Halvoren/settings.json") << json << "}";
    }

    void installMachineSettings() {
        installMachineSettings(plugins().string(), install().string());
    }

    // Opens the dialog, lets edit change the controls, presses OK.
    std::vector<Message> pressOk(const std::function<void(FakeDialogControls&)>& edit) {
        const CapturedMessages shown;
        FakeDialogControls controls;
        PreferencesDialogModel dialog(controls);
        dialog.initialise();
        edit(controls);
        EXPECT_EQ(dialog.buttonClicked(Id::okButton), DialogOutcome::Accepted);
        return shown.shown;
    }

    static std::optional<std::string> userText(const char* name) {
        // Only the user's file: what the dialog wrote.
        const std::optional<std::string> text = readSettingString(name, IfMissing::Silent);
        if (text == readSettingString(name, IfMissing::Silent, SettingFiles::MachineOnly)) {
            return std::nullopt;
        }
        return text;
    }

    ~PreferencesTest() override { fs::remove_all(folder_); }

private:
    static fs::path shortFolder() {
        std::string name = (fs::temp_directory_path() / "hv-prefs-XXXXXX").string();
        return mkdtemp(name.data()) != nullptr ? fs::path(name) : fs::path();
    }

    fs::path folder_;
    ScopedVariable home_, dirs_;
};

std::vector<std::string> texts(const std::vector<Message>& messages) {
    std::vector<std::string> result;
    for (const Message& message : messages) {
        result.push_back(message.text);
    }
    return result;
}

} // namespace

TEST_F(PreferencesTest, OpeningShowsTheSettingsAndAMissingValueIsReported) {
    installMachineSettings();
    writeSettingNumber("shiftAmount", 30);
    const CapturedMessages shown;
    FakeDialogControls controls;
    PreferencesDialogModel dialog(controls);
    dialog.initialise();
    EXPECT_EQ(controls.texts[Id::paintProgramEdit], "/usr/bin/paint");
    EXPECT_EQ(controls.texts[Id::pluginFolderEdit], plugins().string());
    EXPECT_EQ(controls.texts[Id::shiftEdit], "30");
    EXPECT_TRUE(shown.shown.empty());

    installMachineSettings(std::nullopt, install().string());
    fs::remove_all(folder() / "user");
    FakeDialogControls fresh;
    PreferencesDialogModel again(fresh);
    again.initialise();
    EXPECT_EQ(fresh.texts[Id::shiftEdit], "45"); // no shiftAmount: 45, without a box
    EXPECT_EQ(texts(shown.shown), std::vector<std::string>{settingMissingText}); // PluginPath
}

TEST_F(PreferencesTest, ShiftEntriesAboveFiveAndBelow180AreStoredWithoutTheirFraction) {
    installMachineSettings();
    const struct {
        const char* text;
        std::optional<int> stored;
    } cases[] = {{"30.7", 30},  {"180", std::nullopt}, {"5", std::nullopt},
                 {"6", 6},      {"179.9", 179},        {"5.5", 5},
                 {"  90 ", 90}, {"+45", 45},           {"-45", std::nullopt},
                 {"1e2", 100},  {"4000", std::nullopt}};
    for (const auto& c : cases) {
        fs::remove_all(folder() / "user");
        const std::vector<Message> shown =
            pressOk([&](FakeDialogControls& controls) { controls.texts[Id::shiftEdit] = c.text; });
        EXPECT_TRUE(shown.empty()) << c.text;
        EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), c.stored) << c.text;
    }
}

TEST_F(PreferencesTest, CancelStoresNothing) {
    installMachineSettings();
    FakeDialogControls controls;
    PreferencesDialogModel dialog(controls);
    dialog.initialise();
    controls.texts[Id::paintProgramEdit] = "/usr/bin/other";
    controls.texts[Id::shiftEdit] = "90";
    EXPECT_EQ(dialog.buttonClicked(Id::cancelButton), DialogOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(folder() / "user"));
}

TEST_F(PreferencesTest, APaintProgramOtherThanShownIgnoringCaseIsStored) {
    installMachineSettings();
    pressOk([](FakeDialogControls& c) { c.texts[Id::paintProgramEdit] = "/USR/BIN/PAINT"; });
    EXPECT_EQ(userText("PaintApp"), std::nullopt);
    const std::string program = (folder() / "gimp").string();
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
    pressOk([&](FakeDialogControls& c) { c.texts[Id::paintProgramEdit] = program; });
    EXPECT_EQ(userText("PaintApp"), program);
}

TEST_F(PreferencesTest, ANewPluginFolderGetsThePluginsAndTheLogSaysWhatWasMade) {
    installMachineSettings();
    const fs::path target = folder() / "paint program plug-ins";
    const std::vector<Message> shown =
        pressOk([&](FakeDialogControls& c) { c.texts[Id::pluginFolderEdit] = target.string(); });
    EXPECT_TRUE(shown.empty());
    std::string expected = "Made Dir: " + target.string() + "/\n";
    for (const char* name : pluginFileNames) {
        EXPECT_EQ(readWholeFile(target / name), std::string("plug-in ") + name);
        expected += "File Copy: " + target.string() + "/" + name + "\n";
    }
    EXPECT_EQ(readWholeFile(install() / "Install.log"), expected);
    EXPECT_EQ(userText("PluginPath"), target.string());

    // Again into the folder that exists now, from a dialog that shows the new folder: the
    // copies replace the files and are logged, the folder is not.
    std::ofstream(target / "HalvorenLeft.8bf") << "old";
    fs::remove(install() / "Install.log");
    const fs::path again = folder() / "second";
    fs::create_directory(again);
    pressOk([&](FakeDialogControls& c) { c.texts[Id::pluginFolderEdit] = again.string() + "/"; });
    EXPECT_EQ(readWholeFile(again / "HalvorenLeft.8bf"), "plug-in HalvorenLeft.8bf");
    EXPECT_EQ(readWholeFile(install() / "Install.log").find("Made Dir"), std::string::npos);
    EXPECT_EQ(userText("PluginPath"), again.string() + "/");
}

TEST_F(PreferencesTest, TheInstalledFolderAgainOrOnlyItsCaseChangedCopiesNothing) {
    const fs::path shown = folder() / "Shown";
    installMachineSettings(plugins().string(), install().string());
    // The user's file shows another folder than the machine's.
    writeSettingString("PluginPath", shown.string());
    const struct {
        std::string typed;
        std::optional<std::string> stored;
    } cases[] = {
        {(folder() / "SHOWN").string(), shown.string()}, // only the case: nothing changes
        {plugins().string() + "/", plugins().string() + "/"},
        {plugins().string(), plugins().string()},
    };
    for (const auto& c : cases) {
        writeSettingString("PluginPath", shown.string());
        const std::vector<Message> boxes = pressOk(
            [&](FakeDialogControls& controls) { controls.texts[Id::pluginFolderEdit] = c.typed; });
        EXPECT_TRUE(boxes.empty()) << c.typed;
        EXPECT_EQ(readSettingString("PluginPath", IfMissing::Silent), c.stored) << c.typed;
        EXPECT_FALSE(fs::exists(install() / "Install.log")) << c.typed;
        EXPECT_FALSE(fs::exists(folder() / "SHOWN")) << c.typed;
    }
}

TEST_F(PreferencesTest, WithoutTheLogTheNoticeIsShownAndThePluginsStillCopied) {
    installMachineSettings(plugins().string(), (folder() / "no such folder").string());
    const fs::path target = folder() / "target";
    const std::vector<Message> shown =
        pressOk([&](FakeDialogControls& c) { c.texts[Id::pluginFolderEdit] = target.string(); });
    EXPECT_EQ(texts(shown), std::vector<std::string>{installLogNotice});
    for (const char* name : pluginFileNames) {
        EXPECT_TRUE(fs::exists(target / name)) << name;
    }
    EXPECT_EQ(userText("PluginPath"), target.string());
}

TEST_F(PreferencesTest, AFailedCopyIsReportedKeepsTheEarlierCopiesAndStoresNothing) {
    installMachineSettings();
    fs::remove(plugins() / "HalvorenUp.8bf");
    const fs::path target = folder() / "target";
    const std::vector<Message> shown =
        pressOk([&](FakeDialogControls& c) { c.texts[Id::pluginFolderEdit] = target.string(); });
    ASSERT_EQ(shown.size(), 1u);
    const std::string expected = "Error copying file:\n" + (plugins() / "HalvorenUp.8bf").string() +
                                 "\n  To:\n" + (target / "HalvorenUp.8bf").string() + ":\n";
    EXPECT_EQ(shown[0].text.substr(0, expected.size()), expected);
    EXPECT_GT(shown[0].text.size(), expected.size()); // the system's text follows
    for (const char* name : {"HalvorenActivate.8bf", "HalvorenLeft.8bf", "HalvorenRight.8bf"}) {
        EXPECT_TRUE(fs::exists(target / name)) << name;
    }
    EXPECT_FALSE(fs::exists(target / "HalvorenDown.8bf"));
    EXPECT_EQ(userText("PluginPath"), std::nullopt);
}

TEST_F(PreferencesTest, AMissingInstallFolderOrMachineFolderInstallsAndStoresNothing) {
    const fs::path target = folder() / "target";
    for (const bool pluginPathMissing : {false, true}) {
        fs::remove_all(folder() / "user");
        if (pluginPathMissing) {
            installMachineSettings(std::nullopt, install().string());
            writeSettingString("PluginPath", plugins().string()); // shown from the user's file
        } else {
            installMachineSettings(plugins().string(), std::nullopt);
        }
        const std::vector<Message> shown = pressOk(
            [&](FakeDialogControls& c) { c.texts[Id::pluginFolderEdit] = target.string(); });
        EXPECT_EQ(texts(shown), std::vector<std::string>{settingMissingText}) << pluginPathMissing;
        EXPECT_FALSE(fs::exists(target)) << pluginPathMissing;
        EXPECT_NE(readSettingString("PluginPath", IfMissing::Silent), target.string())
            << pluginPathMissing;
    }
}

TEST_F(PreferencesTest, AnEmptyFolderIsNeverStored) {
    installMachineSettings();
    pressOk([](FakeDialogControls& c) { c.texts[Id::pluginFolderEdit] = ""; });
    EXPECT_EQ(userText("PluginPath"), std::nullopt);
}

// A changed paint program that cannot be run and a turn that is not a number keep the dialog
// open with the fields marked and a box that says why; nothing is stored until OK is pressed
// with both right.
TEST_F(PreferencesTest, APaintProgramThatCannotRunAndATurnThatIsNoNumberAreRefused) {
    installMachineSettings();
    const fs::path runnable = folder() / "paint";
    std::ofstream(runnable) << "#!/bin/sh\n";
    fs::permissions(runnable, fs::perms::owner_all);
    const fs::path plain = folder() / "notes.txt";
    std::ofstream(plain) << "text";
    const std::string good = runnable.string();
    const struct {
        const char* name;
        std::string program;
        const char* turn;
        bool programRefused;
        bool turnRefused;
    } cases[] = {
        {"trailing letter", good, "4000r", false, true},
        {"words after the number", good, "90 deg", false, true},
        {"no number", good, "abc", false, true},
        {"empty turn", good, "", false, true},
        {"missing program", (folder() / "no such program").string(), "45", true, false},
        {"not executable", plain.string(), "45", true, false},
        {"a folder", folder().string(), "45", true, false},
        {"empty program", "", "45", true, false},
        {"both", "/nowhere/paint", "12x", true, true},
        // The program shown at opening is kept unchecked, though it is not there.
        {"unchanged program", "/usr/bin/paint", "45", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder() / "user");
        const CapturedMessages shown;
        FakeDialogControls controls;
        PreferencesDialogModel dialog(controls);
        dialog.initialise();
        controls.texts[Id::paintProgramEdit] = c.program;
        controls.texts[Id::shiftEdit] = c.turn;
        const bool refused = c.programRefused || c.turnRefused;
        EXPECT_EQ(dialog.buttonClicked(Id::okButton),
                  refused ? DialogOutcome::Open : DialogOutcome::Accepted);
        EXPECT_EQ(controls.marks[Id::paintProgramEdit], c.programRefused);
        EXPECT_EQ(controls.marks[Id::shiftEdit], c.turnRefused);
        std::string expected;
        if (c.programRefused) {
            expected = PreferencesDialogModel::programRefusedText(c.program);
        }
        if (c.turnRefused) {
            expected += (expected.empty() ? "" : "\n") +
                        std::string(PreferencesDialogModel::shiftRefusedText);
        }
        EXPECT_EQ(texts(shown.shown),
                  refused ? std::vector<std::string>{expected} : std::vector<std::string>{});
        EXPECT_EQ(userText("PaintApp"), std::nullopt);
        EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent),
                  refused ? std::nullopt : std::optional<std::int32_t>(45));
        if (!refused) {
            continue;
        }
        // Put right and pressed again: stored, the marks taken away.
        controls.texts[Id::paintProgramEdit] = good;
        controls.texts[Id::shiftEdit] = "30";
        EXPECT_EQ(dialog.buttonClicked(Id::okButton), DialogOutcome::Accepted);
        EXPECT_FALSE(controls.marks[Id::paintProgramEdit]);
        EXPECT_FALSE(controls.marks[Id::shiftEdit]);
        EXPECT_EQ(userText("PaintApp"), good);
        EXPECT_EQ(readSettingNumber("shiftAmount", IfMissing::Silent), 30);
    }
}

// The paint programs offered: those of the desktop entries that GIMP or Krita name, or that
// open BMP or EXR, each once, GIMP and Krita first; choosing one puts its path in the field.
TEST_F(PreferencesTest, ThePaintProgramsOfTheDesktopEntriesAreOfferedAndChosen) {
    installMachineSettings();
    const DesktopEntriesMachine machine(folder());
    const ScopedVariable dataHome("XDG_DATA_HOME", machine.userData.string());
    const ScopedVariable dataDirs("XDG_DATA_DIRS", machine.machineData.string() + ":" +
                                                       (folder() / "no such folder").string());
    const ScopedVariable path("PATH", machine.programs.string());
    FakeDialogControls controls;
    PreferencesDialogModel dialog(controls);
    dialog.initialise();
    std::vector<std::pair<std::string, std::string>> offered;
    for (const PaintProgramChoice& choice : dialog.paintPrograms()) {
        offered.emplace_back(choice.name, choice.program);
    }
    const std::string bin = machine.programs.string() + "/";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"GNU Image Manipulation Program", bin + "gimp-2.10"},
        {"Krita", bin + "krita"},
        {"Picture Viewer", bin + "viewer"},
    };
    EXPECT_EQ(offered, expected);
    dialog.choosePaintProgram(1);
    EXPECT_EQ(controls.texts[Id::paintProgramEdit], bin + "krita");
    dialog.choosePaintProgram(7); // no such row: nothing changes
    EXPECT_EQ(controls.texts[Id::paintProgramEdit], bin + "krita");
    EXPECT_EQ(dialog.buttonClicked(Id::okButton), DialogOutcome::Accepted);
    EXPECT_EQ(userText("PaintApp"), bin + "krita");

    // GIMP and Krita without an entry are found in $PATH; a link to a program offered counts
    // as that program.
    fs::create_symlink(bin + "gimp-2.10", bin + "gimp");
    const ScopedVariable noEntries("XDG_DATA_HOME", (folder() / "none").string());
    const ScopedVariable noMachineEntries("XDG_DATA_DIRS", (folder() / "none").string());
    const std::vector<PaintProgramChoice> found = findPaintPrograms(applicationFolders());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "GIMP");
    EXPECT_EQ(found[0].program, bin + "gimp");
    EXPECT_EQ(found[1].program, bin + "krita");
}

TEST(PaintProgramEntries, OnlyAnApplicationThatRunsOnAFileAloneIsOffered) {
    const ScopedVariable path("PATH", "/bin:/usr/bin");
    const struct {
        const char* name;
        const char* entry;
        bool offered;
    } cases[] = {
        {"opens BMP", "[Desktop Entry]\nType=Application\nName=P\nExec=sh %F\nMimeType=image/bmp",
         true},
        {"opens EXR, no field code",
         "[Desktop Entry]\nType=Application\nName=P\nExec=sh\nMimeType=a/b;image/x-exr;", true},
        {"no picture type",
         "[Desktop Entry]\nType=Application\nName=P\nExec=sh %F\nMimeType=image/png", false},
        {"a link, not an application",
         "[Desktop Entry]\nType=Link\nName=P\nExec=sh %F\nMimeType=image/bmp", false},
        {"keys of another group",
         "[Other]\nType=Application\nName=P\nExec=sh %F\nMimeType=image/bmp", false},
        {"another argument",
         "[Desktop Entry]\nType=Application\nName=P\nExec=sh -c %F\nMimeType=image/bmp", false},
        {"an icon field code",
         "[Desktop Entry]\nType=Application\nName=P\nExec=sh %i\nMimeType=image/bmp", false},
        {"an open quote",
         "[Desktop Entry]\nType=Application\nName=P\nExec=\"/bin/sh %F\nMimeType=image/bmp", false},
        {"no name", "[Desktop Entry]\nType=Application\nExec=sh %F\nMimeType=image/bmp", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paintProgramOfEntry(c.entry).has_value(), c.offered) << c.name;
    }
}
