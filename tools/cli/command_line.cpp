#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::optional<std::string> CommandLine::option(const std::string& name) const {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

ParsedCommandLine parseCommandLine(std::span<const std::string> arguments,
                                   const CommandSyntax& syntax) {
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            parsed.line.help = true;
        } else if (argument.size() > 2 && argument.starts_with("--")) {
            if (!syntax.options.contains(argument)) {
                parsed.problem = "unknown option " + argument;
                return parsed;
            }
            if (i + 1 == arguments.size()) {
                parsed.problem = argument + " needs a value";
                return parsed;
            }
            parsed.line.options[argument] = arguments[++i];
        } else {
            parsed.line.positionals.push_back(argument);
        }
    }
    if (!parsed.line.help && int(parsed.line.positionals.size()) != syntax.positionals) {
        parsed.problem = "expected " + std::to_string(syntax.positionals) + " file name" +
                         (syntax.positionals == 1 ? "" : "s");
    }
    return parsed;
}

std::optional<int> parseCommand(const std::string& command, std::span<const std::string> arguments,
                                const CommandSyntax& syntax, const std::string& usage,
                                CommandLine& line) {
    const ParsedCommandLine parsed = parseCommandLine(arguments, syntax);
    if (parsed.line.help) {
        std::fputs(usage.c_str(), stdout);
        return exitSuccess;
    }
    if (!parsed.problem.empty()) {
        return usageError(command, parsed.problem, usage.c_str());
    }
    line = parsed.line;
    return std::nullopt;
}

int usageError(const std::string& command, const std::string& problem, const char* usage) {
    std::fprintf(stderr, "halvoren-cli %s: %s\n%s", command.c_str(), problem.c_str(), usage);
    return exitUsage;
}

std::optional<int> parseWholeNumber(const std::string& text, int lowest, int highest) {
    if (text.empty()) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < lowest || value > highest) {
        return std::nullopt;
    }
    return int(value);
}

std::optional<double> parseNumber(const std::string& text, double lowest, double highest,
                                  bool open) {
    if (text.empty()) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    const bool inside =
        open ? value > lowest && value < highest : value >= lowest && value <= highest;
    if (!inside) {
        return std::nullopt;
    }
    return value;
}
