#include "gimp/plugin_folder.h"

#include "platform/installation_settings.h"
#include "platform/settings_store.h"

std::optional<std::string> filterFolder() {
    // The plug-in lives in GIMP's folders, not in the installation's program folder.
    useInstallationSettings(InstalledProgram::InGimpPluginFolder);
    std::optional<std::string> folder = readSettingString("PluginPath", IfMissing::Silent);
    if (folder && folder->empty()) {
        return std::nullopt;
    }
    return folder;
}
