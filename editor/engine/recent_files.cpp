#include "editor/engine/recent_files.h"

#include "platform/settings_store.h"

#include <algorithm>

namespace {

// One setting an entry, as a setting's text holds one path: "RecentFile1" is the newest.
std::string settingName(std::size_t index) {
    return "RecentFile" + std::to_string(index + 1);
}

bool canBeEntry(const std::string& name) {
    return !name.empty() && name.front() == '/' && name.find('\n') == std::string::npos &&
           name.find('\r') == std::string::npos;
}

bool store(const std::vector<std::string>& names) {
    bool stored = true;
    for (std::size_t i = 0; i < RecentFiles::longest; ++i) {
        stored = writeSettingString(settingName(i), i < names.size() ? names[i] : "") && stored;
    }
    return stored;
}

} // namespace

std::vector<std::string> RecentFiles::read() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < longest; ++i) {
        const std::string name = readSettingString(settingName(i), IfMissing::Silent).value_or("");
        if (canBeEntry(name) && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

bool RecentFiles::add(const std::string& fileName) {
    if (!canBeEntry(fileName)) {
        return false;
    }
    std::vector<std::string> names = read();
    std::erase(names, fileName);
    names.insert(names.begin(), fileName);
    if (names.size() > longest) {
        names.resize(longest);
    }
    return store(names);
}

bool RecentFiles::remove(const std::string& fileName) {
    std::vector<std::string> names = read();
    std::erase(names, fileName);
    return store(names);
}
