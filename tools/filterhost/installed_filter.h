// A filter found by its menu name in the plug-in folder of the installation (the
// "PluginPath" setting, the user's before the machine's), as a paint program's filter menu
// names it: how a program that runs the host asks for "Rotate Left" without knowing files.
#pragma once

#include <string>

struct InstalledFilter {
    // The plug-in file; empty when none was found.
    std::string fileName;
    // Why none was found: no folder set, a folder that cannot be read, or no usable filter of
    // that name (with the files of the folder that are not filters, and why).
    std::string error;
};

// The settings store must already point at the installation's settings.
InstalledFilter findInstalledFilter(const std::string& menuName);
