// The folder the GIMP plug-in takes its filters from: the "PluginPath" setting, the user's
// (which the editor's Preferences write) before the machine's (which the installation writes).
#pragma once

#include <optional>
#include <string>

// Finds the settings of the installation first. None when neither file names a folder.
std::optional<std::string> filterFolder();
