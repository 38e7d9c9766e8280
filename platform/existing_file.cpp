#include "platform/existing_file.h"

#include "base/ascii_case.h"

#include <filesystem>
#include <system_error>

namespace {

bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::optional<std::string> findExistingFile(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    if (isFile(path)) {
        return path;
    }
    const std::filesystem::path wanted(path);
    const std::string name = wanted.filename().string();
    if (name.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path folder =
        wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string candidate = entries->path().filename().string();
        if (equalIgnoringAsciiCase(candidate, name) && isFile(entries->path()) &&
            (!best || candidate < *best)) {
            best = candidate;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return wanted.has_parent_path() ? (wanted.parent_path() / *best).string() : *best;
}
