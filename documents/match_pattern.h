// Matching a file name against a file type's pattern, such as "*_FR.png" or
// "*ft.pcx;*ft.tga", ignoring letter case.
#pragma once

#include <string>

// The number of trailing characters of the name matched by one of the pattern's
// alternatives, 0 if none. An alternative that starts with a face tag ("_FR", "ft" or a tag of
// a convention's six files, such as "_px") also matches the other tags of its family, so any
// face file of a set identifies the set's type; the length returned is the part the stems
// cut off.
int matchPattern(const std::string& name, const std::string& pattern);
