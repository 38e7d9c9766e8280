/*
 * Checks that a program run from the build tree is pointed at that tree's own machine settings,
 * unless the variable naming them is already set.
 */
#include "platform/installation_settings.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Keeps an unset variable apart from one set to an empty string.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

TEST(InstallationSettings, AProgramOfTheBuildTreeReadsTheBuildTreesMachineSettings) {
    const ScopedVariable unset("HALVOREN_CONFIG_DIRS", std::nullopt);
    useInstallationSettings();
    EXPECT_EQ(environment("HALVOREN_CONFIG_DIRS"),
              std::string(HALVOREN_TEST_BINARY_DIR) + "/etc/xdg");

    // A value already present wins over the build tree's.
    setenv("HALVOREN_CONFIG_DIRS", "/somewhere/else", 1);
    useInstallationSettings();
    EXPECT_EQ(environment("HALVOREN_CONFIG_DIRS"), "/somewhere/else");
}
