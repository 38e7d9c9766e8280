// Finding a file the way a case-blind file system would: panorama sets and colour maps made
// elsewhere are named sky_FT.TGA or Sky_fr.png, and must open as they did there.
#pragma once

#include <optional>
#include <string>

// The path of the regular file (or link to one) named by path: the path itself when it
// exists as written, else the only entry of its folder whose name equals the last component
// ignoring ASCII letter case (the first in byte order when several do); none otherwise.
std::optional<std::string> findExistingFile(const std::string& path);
