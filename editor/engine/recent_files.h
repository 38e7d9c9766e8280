// File > Open Recent: the panoramas last opened or saved, newest first, at most ten, kept in
// the "RecentFiles" setting (one full name a line).
#pragma once

#include <string>
#include <vector>

class RecentFiles {
public:
    static constexpr std::size_t longest = 10;

    // The list as stored; names that cannot be one entry (empty, relative, with a line
    // break) are left out.
    static std::vector<std::string> read();
    // Puts fileName first (taking it out further down) and stores the list; false when it
    // could not be stored or the name cannot be an entry.
    static bool add(const std::string& fileName);
    // Takes fileName out of the list and stores it.
    static bool remove(const std::string& fileName);
};
