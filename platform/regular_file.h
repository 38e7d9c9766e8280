// Opening a file to read it only when it is a regular file (or a link to one) on a disk. A
// named pipe, a device, a folder or a file of the kernel's (in /proc or /sys) where a picture,
// a scene or a settings file is expected would block the reader for ever or feed it endless
// bytes; none of them is opened for reading.
#pragma once

#include <cstdio>
#include <string>

// A descriptor open for reading (close-on-exec, blocking) on the regular file path names,
// or −1 with errno set: ENOENT and its siblings from open(2), EINVAL for anything that is
// not a regular file on a disk. Opening never waits for a writer of a pipe.
int openRegularFile(const std::string& path);

// The same as a stdio stream in mode "rb", or null with errno set.
std::FILE* openRegularFileStream(const std::string& path);

// What a name is on disk: nothing, a regular file (or a link to one), or anything else.
enum class PathKind { Missing, RegularFile, Other };
PathKind pathKind(const std::string& path);
