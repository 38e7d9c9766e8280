#include "editor/models/paint_program_choices.h"

#include "platform/program_search.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The keys of the [Desktop Entry] group that matter here, unlocalised.
struct DesktopEntry {
    std::string type;
    std::string name;
    std::string exec;
    std::string mimeTypes;
    bool hidden = false;
};

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

DesktopEntry readEntry(std::string_view text) {
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value(trimmed(line.substr(equals + 1)));
        if (key == "Type") {
            entry.type = value;
        } else if (key == "Name") {
            entry.name = value;
        } else if (key == "Exec") {
            entry.exec = value;
        } else if (key == "MimeType") {
            entry.mimeTypes = value;
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        }
    }
    return entry;
}

// The Exec line's words, with the desktop entry's double quotes and backslash escapes
// undone; none when a quote is left open.
std::optional<std::vector<std::string>> execWords(std::string_view exec) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ' || exec[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (exec[i] == '"') {
            ++i;
            while (i < exec.size() && exec[i] != '"') {
                if (exec[i] == '\\' && i + 1 < exec.size()) {
                    ++i;
                }
                word += exec[i++];
            }
            if (i == exec.size()) {
                return std::nullopt;
            }
            ++i;
        } else {
            while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') {
                word += exec[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool listsType(std::string_view types, std::string_view wanted) {
    while (!types.empty()) {
        const std::size_t end = types.find(';');
        if (trimmed(types.substr(0, end)) == wanted) {
            return true;
        }
        types = end == std::string_view::npos ? std::string_view() : types.substr(end + 1);
    }
    return false;
}

// GIMP (gimp, gimp-2.10, ...) or Krita, by the program's file name.
int wellKnownRank(const std::string& program) {
    const std::string name = fs::path(program).filename().string();
    if (name == "gimp" || name.rfind("gimp-", 0) == 0) {
        return 0;
    }
    if (name == "krita") {
        return 1;
    }
    return 2;
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

std::vector<fs::path> applicationFolders() {
    std::vector<fs::path> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        folders.push_back(fs::path(dataHome) / "applications");
    } else if (home != nullptr && home[0] != '\0') {
        folders.push_back(fs::path(home) / ".local/share/applications");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list =
        dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        const std::string_view folder = list.substr(0, end);
        if (!folder.empty() && folder.front() == '/') {
            folders.push_back(fs::path(folder) / "applications");
        }
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return folders;
}

std::optional<PaintProgramChoice> paintProgramOfEntry(std::string_view text) {
    const DesktopEntry entry = readEntry(text);
    if (entry.type != "Application" || entry.hidden || entry.name.empty()) {
        return std::nullopt;
    }
    const std::optional<std::vector<std::string>> words = execWords(entry.exec);
    if (!words || words->empty() || words->size() > 2) {
        return std::nullopt;
    }
    // The program is given the canvas file alone.
    if (words->size() == 2 && (*words)[1] != "%f" && (*words)[1] != "%F" && (*words)[1] != "%u" &&
        (*words)[1] != "%U") {
        return std::nullopt;
    }
    const std::optional<std::string> program = findProgram(words->front());
    if (!program) {
        return std::nullopt;
    }
    if (wellKnownRank(*program) == 2 && !listsType(entry.mimeTypes, "image/bmp") &&
        !listsType(entry.mimeTypes, "image/x-exr")) {
        return std::nullopt;
    }
    return PaintProgramChoice{entry.name, *program};
}

std::vector<PaintProgramChoice> findPaintPrograms(const std::vector<fs::path>& folders) {
    std::vector<PaintProgramChoice> found;
    std::set<std::string> ids;
    for (const fs::path& folder : folders) {
        // In the order of their paths, so that the same machine always gives the same list.
        std::vector<fs::path> entries;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() == ".desktop") {
                entries.push_back(it->path());
            }
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::path& path : entries) {
            // The entry's id: its path below the folder, with dashes for slashes.
            std::string id = path.lexically_relative(folder).string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (!ids.insert(id).second) {
                continue;
            }
            if (std::optional<PaintProgramChoice> choice = paintProgramOfEntry(readWhole(path))) {
                found.push_back(std::move(*choice));
            }
        }
    }
    for (const auto& [name, program] : {std::pair{"GIMP", "gimp"}, std::pair{"Krita", "krita"}}) {
        if (const std::optional<std::string> path = findProgram(program)) {
            found.push_back({name, *path});
        }
    }
    // Each program once: the same file under two names (gimp and gimp-2.10) counts once.
    std::vector<PaintProgramChoice> unique;
    std::set<std::string> programs;
    for (PaintProgramChoice& choice : found) {
        std::error_code error;
        const fs::path real = fs::canonical(choice.program, error);
        if (programs.insert(error ? choice.program : real.string()).second) {
            unique.push_back(std::move(choice));
        }
    }
    std::stable_sort(unique.begin(), unique.end(),
                     [](const PaintProgramChoice& a, const PaintProgramChoice& b) {
                         const int rankA = wellKnownRank(a.program);
                         const int rankB = wellKnownRank(b.program);
                         return rankA != rankB ? rankA < rankB : a.name < b.name;
                     });
    return unique;
}
