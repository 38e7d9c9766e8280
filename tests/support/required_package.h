// A test that needs a tool from a Debian package skips where the tool is missing, except under
// CI (CI=true) when .ci/packages lists the package: CI installs it, so there its absence is a
// fault, not a reason to skip.
//   SKIP_UNLESS_INSTALLED("xdotool", std::filesystem::exists("/usr/bin/xdotool"));
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

// Whether CI must have the package: CI is "true" and the list (one package a line, "#" starts
// a comment) names it.
inline bool ciRequiresPackage(std::string_view package,
                              const std::string& list = HALVOREN_SOURCE_DIR "/.ci/packages") {
    const char* ci = std::getenv("CI");
    if (ci == nullptr || std::string_view(ci) != "true") {
        return false;
    }
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos) {
            continue;
        }
        const std::size_t end = line.find_last_not_of(" \t\r");
        if (std::string_view(line).substr(start, end - start + 1) == package) {
            return true;
        }
    }
    return false;
}

// Skips the test without the package's tool, or fails it where CI must have the package.
#define SKIP_UNLESS_INSTALLED(package, present)                                                    \
    do {                                                                                           \
        if (!(present)) {                                                                          \
            if (ciRequiresPackage(package)) {                                                      \
                FAIL() << (package) << " is missing, and CI installs it from .ci/packages";        \
            }                                                                                      \
            GTEST_SKIP() << (package) << " is not installed";                                      \
        }                                                                                          \
    } while (false)
