/*
 * Turns a folder of plug-ins into a sorted menu and prints that menu as aligned text. Each
 * candidate file goes through inspectPlugin and lands in one of two lists: usable filters in
 * entries, the others in refused with their reason. Printing relies on the sorting, since a
 * heading starts wherever the category differs from the previous entry's.
 */
#include "filter_host/plugin_menu.h"

#include "base/io_exception.h"
#include "filter_host/plugin_library.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

PluginMenu scanPluginFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    PluginMenu menu;
    std::error_code error;
    fs::directory_iterator files(folder, error);
    if (error) {
        throw ioException(folder, ioException::Opening);
    }
    for (const fs::directory_entry& file : files) {
        const fs::path path = file.path();
        // A failed type query answers false, so such a file is skipped without a line in refused.
        if (path.extension() != ".8bf" || !file.is_regular_file(error)) {
            continue;
        }
        const PluginInspection inspection = inspectPlugin(path.string());
        if (!inspection.filter) {
            menu.refused.push_back(path.filename().string() + ": " + inspection.error);
            continue;
        }
        menu.entries.push_back(
            {inspection.filter->category, inspection.filter->menuName, path.filename().string()});
    }
    // Directory order is unspecified; the file name as last key settles entries with equal
    // category and menu name.
    std::sort(menu.entries.begin(), menu.entries.end(), [](const auto& a, const auto& b) {
        return std::tie(a.category, a.menuName, a.fileName) <
               std::tie(b.category, b.menuName, b.fileName);
    });
    std::sort(menu.refused.begin(), menu.refused.end());
    return menu;
}

std::string formatPluginMenu(const PluginMenu& menu) {
    std::size_t nameWidth = 0;
    for (const PluginMenuEntry& entry : menu.entries) {
        nameWidth = std::max(nameWidth, entry.menuName.size());
    }
    std::string text;
    const std::string* category = nullptr;
    for (const PluginMenuEntry& entry : menu.entries) {
        if (category == nullptr || *category != entry.category) {
            category = &entry.category;
            // A filter without a category stands at the top of the filter menu.
            text += (entry.category.empty() ? std::string("(no category)") : entry.category) + "\n";
        }
        // nameWidth is the longest name, so the subtraction cannot wrap: names of 4 and 9
        // characters get 7 and 2 spaces.
        text += "  " + entry.menuName + std::string(nameWidth - entry.menuName.size() + 2, ' ') +
                entry.fileName + "\n";
    }
    return text;
}
