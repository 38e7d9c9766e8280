// File > Open Recent: the panoramas last opened or saved, newest first, at most ten, kept in
// the settings "RecentFile1" (the newest) to "RecentFile10", one full name each.
#pragma once

#include <string>
#include <vector>

class RecentFiles {
public:
    static constexpr std::size_t longest = 10;

    // The list as stored; names that cannot be an entry (empty, relative, with a line
    // break, a second time) are left out.
    static std::vector<std::string> read();
    // Puts fileName first (taking it out further down) and stores the list; false when it
    // could not be stored (a name longer than a setting holds) or cannot be an entry.
    static bool add(const std::string& fileName);
    // Takes fileName out of the list and stores it.
    static bool remove(const std::string& fileName);
};
