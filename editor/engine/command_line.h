// The editor's command line: each NAME=VALUE token sets that environment variable for the
// process (so tracing switches can be given there), every other token is an argument.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The words of a line (the editor's command line, a command of halvoren-cli serve): a word in
// double quotes may hold blanks and runs to the next double quote (or the end of the line),
// without its quotes; other words end at a blank, tab or other control character.
std::vector<std::string_view> splitQuotedWords(std::string_view line);

// On a whole command line, program name first, split into words as above. Returns the number
// of arguments and stores the first of them, as many as arguments has room for.
int applyCommandLine(std::string_view commandLine, std::span<std::string> arguments) noexcept;

// On an argument vector whose first element is the program.
int applyCommandLine(int argc, const char* const* argv, std::span<std::string> arguments) noexcept;
