// Finding a program to run: by its name in the folders of $PATH, as a shell would, or by its
// path.
#pragma once

#include <optional>
#include <string>

// Whether the path names a regular file (or a link to one) that this user may run.
bool runnableProgram(const std::string& path);

// A program of that name in a folder of $PATH (a name with a slash is taken as a path): its
// path when it can be run, none otherwise.
std::optional<std::string> findProgram(const std::string& name);
