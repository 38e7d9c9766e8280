// The filter menu a host builds from a folder of plug-ins.
#pragma once

#include <string>
#include <vector>

struct PluginMenuEntry {
    std::string category;
    std::string menuName;
    // The file name within the folder.
    std::string fileName;
};

struct PluginMenu {
    // Sorted by category, then menu name.
    std::vector<PluginMenuEntry> entries;
    // One line for each ".8bf" file that is not a usable filter: "file: why".
    std::vector<std::string> refused;
};

// Reads the property lists of the folder's ".8bf" files (without loading them). Throws
// ioException Opening when the folder cannot be read.
PluginMenu scanPluginFolder(const std::string& folder);

// The menu as text: each category, then its entries, indented, with their files.
std::string formatPluginMenu(const PluginMenu& menu);
