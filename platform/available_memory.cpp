#include "platform/available_memory.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// The value of one "Name:   1234 kB" line, in bytes; none when the line is absent or bad.
std::optional<std::uint64_t> field(std::string_view text, std::string_view name) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ':') {
            continue;
        }
        line.remove_prefix(name.size() + 1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return std::nullopt;
        }
        line.remove_prefix(first);
        std::uint64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc()) {
            return std::nullopt;
        }
        const std::string_view unit(rest, std::size_t(line.data() + line.size() - rest));
        if (unit.find("kB") == std::string_view::npos) {
            return value;
        }
        if (value > std::numeric_limits<std::uint64_t>::max() / 1024) {
            return std::numeric_limits<std::uint64_t>::max();
        }
        return value * 1024;
    }
    return std::nullopt;
}

} // namespace

std::optional<AvailableMemory> parseMemInfo(std::string_view text) {
    std::optional<std::uint64_t> physical = field(text, "MemAvailable");
    if (!physical) {
        physical = field(text, "MemFree");
    }
    if (!physical) {
        return std::nullopt;
    }
    return AvailableMemory{*physical, field(text, "SwapFree").value_or(0)};
}

std::optional<AvailableMemory> readAvailableMemory() {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) {
        return std::nullopt;
    }
    // The file reports no size; read it in pieces.
    std::string text;
    char piece[4096];
    for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) {
        text.append(piece, got);
    }
    std::fclose(file);
    return parseMemInfo(text);
}
