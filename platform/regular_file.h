// Opening a file to read it only when it is a regular file (or a link to one). A named
// pipe, a device or a folder where a picture or a scene file is expected would block the
// reader for ever or feed it endless bytes; none of them is opened for reading.
#pragma once

#include <cstdio>
#include <string>

// A descriptor open for reading (close-on-exec, blocking) on the regular file path names,
// or −1 with errno set: ENOENT and its siblings from open(2), EINVAL for anything that is
// not a regular file. Opening never waits for a writer of a pipe.
int openRegularFile(const std::string& path);

// The same as a stdio stream in mode "rb", or null with errno set.
std::FILE* openRegularFileStream(const std::string& path);

// What a name is on disk: nothing, a regular file (or a link to one), or anything else.
enum class PathKind { Missing, RegularFile, Other };
PathKind pathKind(const std::string& path);
