// Pieces of the file names that panorama types build: the folder, the file title and the
// extension of a name, with '/' as the separator.
#pragma once

#include <string>

// The name up to and including its last '/'; empty for a bare file name.
std::string folderPart(const std::string& name);

// The last component of the name.
std::string fileTitle(const std::string& name);

// The text of the last component from its last '.', or empty when it has none.
std::string extensionOf(const std::string& name);

// The file a name stands for: the name itself, or the existing file of its folder whose name
// differs from it only in letter case.
std::string existingOrGiven(const std::string& name);

// Whether the name is a regular file that can be opened for reading (a folder or a pipe
// is not).
bool canOpenForReading(const std::string& fileName);

// Whether the two names lead to one file that is there (through any links).
bool sameFile(const std::string& a, const std::string& b);
