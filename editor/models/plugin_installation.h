// Installing the five filter plug-ins into the paint program's plug-in folder: the folder is
// made when missing (with the attributes of the folder the plug-ins come from), the files are
// copied over any of the same name, and what was made is written to the install log,
// "Install.log" in the program's install folder, so that an uninstaller can remove it.
#pragma once

#include <array>
#include <string>

// The plug-in files, in the order they are installed.
inline constexpr std::array<const char*, 5> pluginFileNames{"HalvorenActivate.8bf",
                                                            "HalvorenLeft.8bf", "HalvorenRight.8bf",
                                                            "HalvorenUp.8bf", "HalvorenDown.8bf"};

inline constexpr const char* installLogName = "Install.log";

inline constexpr const char* installLogNotice =
    "Notice: Halvoren Install.log file could not be opened.\nPlugin files will not be removed "
    "when Halvoren is uninstalled.";

// The folder with a trailing '/', as the installation compares and joins folders.
std::string withTrailingSlash(std::string folder);

// Copies the plug-ins from fromFolder to toFolder (both ending in '/'), logging into
// installFolder's "Install.log" (a log that cannot be opened is told with a notice, and the
// copies go on without it). A copy that fails is reported with the system's text and ends
// the installation. True when all five files were copied.
bool installPlugins(const std::string& fromFolder, const std::string& toFolder,
                    const std::string& installFolder);
