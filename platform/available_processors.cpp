#include "platform/available_processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::optional<unsigned long long> wholeNumber(std::string_view text) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

unsigned affinityProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return unsigned(count);
        }
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// The quota of one group: cgroup v2 keeps it in cpu.max, v1 in two files of its cpu
// hierarchy ("-1" for none, which parseCpuMax refuses).
std::optional<unsigned> groupQuota(const std::filesystem::path& group, bool version2) {
    if (version2) {
        return parseCpuMax(firstLine(group / "cpu.max"));
    }
    std::string quotaAndPeriod = firstLine(group / "cpu.cfs_quota_us");
    quotaAndPeriod += ' ';
    quotaAndPeriod += firstLine(group / "cpu.cfs_period_us");
    return parseCpuMax(quotaAndPeriod);
}

// Whether a comma-separated list of cgroup v1 controllers holds "cpu".
bool namesCpuController(std::string_view controllers) {
    while (!controllers.empty()) {
        const std::size_t comma = controllers.find(',');
        if (controllers.substr(0, comma) == "cpu") {
            return true;
        }
        controllers =
            comma == std::string_view::npos ? std::string_view() : controllers.substr(comma + 1);
    }
    return false;
}

// The smallest quota on the way from this process's group up to its hierarchy's root: each
// ancestor's limit applies to everything below it.
std::optional<unsigned> quotaProcessors() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    std::optional<unsigned> smallest;
    while (std::getline(groups, line)) {
        // "ID:CONTROLLERS:PATH"; v2's line has ID 0 and no controllers.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const bool version2 = line.starts_with("0::");
        if (!version2 &&
            !namesCpuController(std::string_view(line).substr(first + 1, second - first - 1))) {
            continue;
        }
        const std::filesystem::path relative = std::filesystem::path(line.substr(second + 1));
        static const std::vector<std::string> version2Roots = {"/sys/fs/cgroup"};
        static const std::vector<std::string> version1Roots = {"/sys/fs/cgroup/cpu",
                                                               "/sys/fs/cgroup/cpu,cpuacct"};
        for (const std::string& root : version2 ? version2Roots : version1Roots) {
            std::filesystem::path group = std::filesystem::path(root) / relative.relative_path();
            for (;;) {
                if (const auto quota = groupQuota(group, version2)) {
                    smallest = std::min(smallest.value_or(*quota), *quota);
                }
                if (group == root || !group.has_relative_path()) {
                    break;
                }
                group = group.parent_path();
            }
        }
    }
    return smallest;
}

} // namespace

std::optional<unsigned> parseCpuMax(std::string_view text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const auto quota = wholeNumber(text.substr(0, space));
    const auto period = wholeNumber(text.substr(space + 1));
    if (!quota || !period || *period == 0 || *quota == 0) {
        return std::nullopt;
    }
    return unsigned(std::max(1ull, (*quota + *period - 1) / *period));
}

unsigned availableProcessors() {
    const unsigned affinity = affinityProcessors();
    const std::optional<unsigned> quota = quotaProcessors();
    return quota ? std::clamp(*quota, 1u, affinity) : affinity;
}
