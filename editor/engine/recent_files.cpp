#include "editor/engine/recent_files.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* settingName = "RecentFiles";

bool canBeEntry(const std::string& name) {
    return !name.empty() && name.front() == '/' && name.find('\n') == std::string::npos &&
           name.find('\r') == std::string::npos;
}

bool store(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return writeSettingString(settingName, text);
}

} // namespace

std::vector<std::string> RecentFiles::read() {
    const std::string text = readSettingString(settingName, IfMissing::Silent).value_or("");
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line) && names.size() < longest;) {
        if (canBeEntry(line) && std::find(names.begin(), names.end(), line) == names.end()) {
            names.push_back(line);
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
