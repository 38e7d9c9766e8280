// The editor's command line: each NAME=VALUE token sets that environment variable for the
// process (so tracing switches can be given there), every other token is an argument.
#pragma once

#include <span>
#include <string>
#include <string_view>

// On a whole command line, program name first. A token in double quotes may hold blanks and
// runs to the next double quote (or the end of the line); other tokens end at a blank, tab or
// other control character. Returns the number of arguments and stores the first of them, as
// many as arguments has room for.
int applyCommandLine(std::string_view commandLine, std::span<std::string> arguments) noexcept;

// On an argument vector whose first element is the program.
int applyCommandLine(int argc, const char* const* argv, std::span<std::string> arguments) noexcept;
