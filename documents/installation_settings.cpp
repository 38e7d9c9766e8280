#include "documents/installation_settings.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::filesystem::path runningProgram() {
    std::error_code error;
    return std::filesystem::canonical("/proc/self/exe", error);
}

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
    if (error || root.empty()) {
        return false;
    }
    const auto relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

// The first folder of $XDG_CONFIG_DIRS, where the settings store looks by default.
std::string defaultConfigFolder() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg";
    return list.substr(0, list.find(':'));
}

} // namespace

void useInstallationSettings(InstalledProgram where) {
    if (std::getenv("HALVOREN_CONFIG_DIRS") != nullptr) {
        return;
    }
    const std::filesystem::path program = runningProgram();
    if (program.empty()) {
        return;
    }
    if (isInside(program, HALVOREN_BUILD_DIR)) {
        setenv("HALVOREN_CONFIG_DIRS", HALVOREN_BUILD_CONFIG_DIR, 1);
        return;
    }
    // An installation under a prefix whose configuration folder is not where the settings
    // store looks by default (/usr/local, /opt/...) still finds its own settings.
    const bool installed = where == InstalledProgram::Anywhere ||
                           program.parent_path() == std::filesystem::path(HALVOREN_INSTALL_BIN_DIR);
    if (installed && defaultConfigFolder() != HALVOREN_INSTALL_CONFIG_DIR) {
        setenv("HALVOREN_CONFIG_DIRS", HALVOREN_INSTALL_CONFIG_DIR, 1);
    }
}
