// The arguments of one halvoren-cli command: positional arguments and "--name value"
// options, checked against what the command takes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// Exit statuses of every command.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1; // a file or format error, with the system's text
inline constexpr int exitUsage = 2;   // the command was not given as its usage says

struct CommandLine {
    std::vector<std::string> positionals;
    std::map<std::string, std::string> options;
    bool help = false;

    std::optional<std::string> option(const std::string& name) const;
};

struct CommandSyntax {
    // The options the command takes, each followed by a value ("--to").
    std::set<std::string> options;
    int positionals = 0;
};

// The parsed arguments, or the problem with them for the usage message.
struct ParsedCommandLine {
    CommandLine line;
    std::string problem;
};

ParsedCommandLine parseCommandLine(std::span<const std::string> arguments,
                                   const CommandSyntax& syntax);

// Parses a command's arguments into line. Returns the exit status when the command is done
// already: after printing the usage for --help (success) or the problem (usage error).
std::optional<int> parseCommand(const std::string& command, std::span<const std::string> arguments,
                                const CommandSyntax& syntax, const std::string& usage,
                                CommandLine& line);

// Prints "halvoren-cli COMMAND: problem" and the usage on standard error; returns exitUsage.
int usageError(const std::string& command, const std::string& problem, const char* usage);

// A whole number of the text in lowest … highest, or none.
std::optional<int> parseWholeNumber(const std::string& text, int lowest, int highest);

// A number of the text in lowest … highest (both included unless open), or none.
std::optional<double> parseNumber(const std::string& text, double lowest, double highest,
                                  bool open = false);

// "WxH" with both parts parsed by parse, or none.
template <typename T, typename Parse>
std::optional<std::pair<T, T>> parsePair(const std::string& text, Parse parse) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const auto first = parse(text.substr(0, x));
    const auto second = parse(text.substr(x + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::pair<T, T>{*first, *second};
}
