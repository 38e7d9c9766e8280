#include "platform/settings_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::filesystem::path programFolder = "Ortlan/Halvoren";
const std::filesystem::path settingsInFolder = programFolder / "settings.json";

// Our own variable when it is set and not empty, else the XDG one.
std::string variable(const char* ours, const char* xdg) {
    for (const char* name : {ours, xdg}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') {
        return home;
    }
    long room = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(room > 0 ? std::size_t(room) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

// The folder of an XDG base-directory variable (ours first), else the one under the home
// folder; relative folders in these variables are not valid and are ignored, as XDG asks.
std::filesystem::path baseFolder(const char* ours, const char* xdg,
                                 const std::filesystem::path& underHome,
                                 const std::filesystem::path& inFolder) {
    const std::string folder = variable(ours, xdg);
    if (!folder.empty() && folder.front() == '/') {
        return std::filesystem::path(folder) / inFolder;
    }
    const std::filesystem::path home = homeFolder();
    return home.empty() ? home : home / underHome / inFolder;
}

} // namespace

std::filesystem::path userSettingsFile() {
    return baseFolder("HALVOREN_CONFIG_HOME", "XDG_CONFIG_HOME", ".config", settingsInFolder);
}

std::filesystem::path userCacheFolder() {
    return baseFolder("HALVOREN_CACHE_HOME", "XDG_CACHE_HOME", ".cache", programFolder);
}

std::filesystem::path userStateFolder() {
    return baseFolder("HALVOREN_STATE_HOME", "XDG_STATE_HOME", ".local/state", programFolder);
}

std::filesystem::path machineSettingsFile() {
    const std::string folders = variable("HALVOREN_CONFIG_DIRS", "XDG_CONFIG_DIRS");
    std::string_view rest = folders;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty() && folder.front() == '/') {
            return std::filesystem::path(folder) / settingsInFolder;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return std::filesystem::path("/etc/xdg") / settingsInFolder;
}
