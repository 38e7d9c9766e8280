// Where the two settings files live: the user's, which the program writes, and the
// machine-wide one, which the installer fills. HALVOREN_CONFIG_HOME and HALVOREN_CONFIG_DIRS,
// when set, take the place of XDG_CONFIG_HOME and XDG_CONFIG_DIRS (tests and scripts use them).
#pragma once

#include <filesystem>

// <config home>/Ortlan/Halvoren/settings.json, the config home being $XDG_CONFIG_HOME or
// ~/.config; empty when no home folder can be found.
std::filesystem::path userSettingsFile();

// The same path under the first folder of $XDG_CONFIG_DIRS, /etc/xdg by default.
std::filesystem::path machineSettingsFile();

// <cache home>/Ortlan/Halvoren, the cache home being $XDG_CACHE_HOME or ~/.cache: where the
// program keeps what it can make again (the face store's swap file); empty when no home
// folder can be found. HALVOREN_CACHE_HOME takes the place of XDG_CACHE_HOME.
std::filesystem::path userCacheFolder();

// The folder where this user's state lives that a next run needs (the recovery of unsaved
// work); empty when no home folder can be found. HALVOREN_STATE_HOME takes the place of
// XDG_STATE_HOME.
std::filesystem::path userStateFolder();
