#include "documents/installation_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Restores HALVOREN_CONFIG_DIRS as the test found it.
struct SavedConfigDirs {
    std::optional<std::string> saved = environment("HALVOREN_CONFIG_DIRS");
    ~SavedConfigDirs() {
        if (saved) {
            setenv("HALVOREN_CONFIG_DIRS", saved->c_str(), 1);
        } else {
            unsetenv("HALVOREN_CONFIG_DIRS");
        }
    }
};

} // namespace

TEST(InstallationSettings, AProgramOfTheBuildTreeReadsTheBuildTreesMachineSettings) {
    const SavedConfigDirs saved;
    unsetenv("HALVOREN_CONFIG_DIRS");
    useInstallationSettings();
    EXPECT_EQ(environment("HALVOREN_CONFIG_DIRS"),
              std::string(HALVOREN_TEST_BINARY_DIR) + "/etc/xdg");

    setenv("HALVOREN_CONFIG_DIRS", "/somewhere/else", 1);
    useInstallationSettings();
    EXPECT_EQ(environment("HALVOREN_CONFIG_DIRS"), "/somewhere/else");
}
