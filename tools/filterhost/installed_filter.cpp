/*
 * Looks a filter up by scanning the whole plug-in folder and comparing menu names, and answers
 * either a path or an error text, never both.
 */
#include "tools/filterhost/installed_filter.h"

#include "base/io_exception.h"
#include "filter_host/plugin_menu.h"
#include "platform/settings_store.h"

#include <filesystem>

InstalledFilter findInstalledFilter(const std::string& menuName) {
    // An unset and an empty setting are treated alike.
    const std::string folder = readSettingString("PluginPath", IfMissing::Silent).value_or("");
    if (folder.empty()) {
        return {{},
                "no plug-in folder is set: Halvoren's Preferences choose it (the \"PluginPath\" "
                "setting)"};
    }
    PluginMenu menu;
    try {
        menu = scanPluginFolder(folder);
    } catch (const ioException& error) {
        return {{}, std::string(error.what()) + " (the \"PluginPath\" setting)"};
    }
    for (const PluginMenuEntry& entry : menu.entries) {
        // The names must match exactly, case included; if two files share one, the first entry of
        // the menu wins.
        if (entry.menuName == menuName) {
            return {(std::filesystem::path(folder) / entry.fileName).string(), {}};
        }
    }
    std::string error = "no filter \"" + menuName + "\" in " + folder;
    for (const std::string& refused : menu.refused) {
        error += "\n" + refused;
    }
    return {{}, error};
}
