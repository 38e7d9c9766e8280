#include "platform/installation_settings.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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

// The prefix an installed program lies under, its folder being folderBelowPrefix there
// ("bin", or GIMP's plug-in folder for the paint program's plug-in); none elsewhere.
std::optional<std::filesystem::path>
installationPrefix(const std::filesystem::path& program,
                   const std::filesystem::path& folderBelowPrefix) {
    std::filesystem::path folder = program.parent_path();
    std::vector<std::filesystem::path> parts(folderBelowPrefix.begin(), folderBelowPrefix.end());
    if (folderBelowPrefix.is_absolute() || parts.empty()) {
        return std::nullopt;
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (folder.filename() != *part) {
            return std::nullopt;
        }
        folder = folder.parent_path();
    }
    return folder;
}

// The configuration folder of a prefix, as GNU's layout has it (and the installation puts
// the settings there: cmake/HalvorenInstallLayout.cmake): /etc for /usr, /etc/opt/... for
// a prefix under /opt, PREFIX/etc elsewhere.
std::filesystem::path configFolderOf(const std::filesystem::path& prefix) {
    if (prefix == "/usr") {
        return "/etc/xdg";
    }
    if (prefix.string().starts_with("/opt/")) {
        return std::filesystem::path("/etc") / prefix.relative_path() / "xdg";
    }
    return prefix / "etc/xdg";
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
    // store looks by default (/usr/local, /opt/..., ~/.local) still finds its own settings,
    // wherever it was installed to.
    const std::optional<std::filesystem::path> prefix = installationPrefix(
        program, where == InstalledProgram::InGimpPluginFolder ? HALVOREN_INSTALL_GIMP_PLUGIN_FOLDER
                                                               : HALVOREN_INSTALL_BIN_FOLDER);
    if (!prefix) {
        return;
    }
    const std::filesystem::path config = configFolderOf(*prefix);
    if (defaultConfigFolder() != config) {
        setenv("HALVOREN_CONFIG_DIRS", config.c_str(), 1);
    }
}
