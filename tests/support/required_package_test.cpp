#include "tests/support/required_package.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// A package is required only under CI=true and only when the list names it on a line of its
// own, comments and blanks aside.
TEST(RequiredPackage, OnlyCiRequiresTheListedPackages) {
    const std::string list =
        (std::filesystem::path(HALVOREN_TEST_BINARY_DIR) / "required_package_list").string();
    std::ofstream(list) << "# tools\nxvfb\n  xdotool  # key presses\ngimp\nlibgimp2.0-dev\n";
    const struct {
        std::optional<std::string> ci;
        const char* package;
        bool required;
    } cases[] = {
        {"true", "xdotool", true}, {"true", "xvfb", true},           {"true", "gimp", true},
        {"true", "krita", false},  {"true", "gim", false},           {"true", "tools", false},
        {"true", "key", false},    {std::nullopt, "xdotool", false}, {"false", "xdotool", false},
        {"1", "xdotool", false},
    };
    for (const auto& c : cases) {
        const ScopedVariable ci("CI", c.ci);
        EXPECT_EQ(ciRequiresPackage(c.package, list), c.required)
            << c.package << " with CI=" << c.ci.value_or("(unset)");
    }
    std::remove(list.c_str());
}

// The packages CI installs are the tree's own list.
TEST(RequiredPackage, TheTreesListNamesTheWindowTestsTools) {
    const ScopedVariable ci("CI", "true");
    EXPECT_TRUE(ciRequiresPackage("xdotool"));
    EXPECT_TRUE(ciRequiresPackage("gimp"));
    EXPECT_FALSE(ciRequiresPackage("a-package-nobody-lists"));
}

// Where CI must have the package, its missing tool fails the test instead of skipping it.
void needsAMissingXdotool() {
    SKIP_UNLESS_INSTALLED("xdotool", false);
}

TEST(RequiredPackage, AMissingToolThatCiInstallsFailsTheTest) {
    const ScopedVariable ci("CI", "true");
    EXPECT_FATAL_FAILURE(needsAMissingXdotool(),
                         "xdotool is missing, and CI installs it from .ci/packages");
}
