#include "gimp/procedures/filter_procedures.h"

#include "filter_host/plugin_menu.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::string_view procedurePrefix = "plug-in-";
constexpr std::string_view aboutSuffix = "-about";

// A menu label or path part as GIMP reads it: an underscore would be a mnemonic and a slash
// a further submenu.
std::string menuText(std::string_view text) {
    std::string label;
    for (const char c : text) {
        if (c == '_') {
            label += "__";
        } else {
            label += c == '/' ? '-' : c;
        }
    }
    return label;
}

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF), as GIMP demands of every text it is given.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        } else {
            return false;
        }
        if (text.size() - i <= length) {
            return false;
        }
        for (std::size_t k = 1; k <= length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) {
                return false;
            }
        }
        i += length + 1;
    }
    return true;
}

} // namespace

std::string canonicalProcedureWord(std::string_view text) {
    std::string word;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letter) {
            word += c;
        } else if (c >= 'A' && c <= 'Z') {
            word += char(c - 'A' + 'a');
        } else if (!word.empty() && word.back() != '-') {
            word += '-';
        }
    }
    while (!word.empty() && word.back() == '-') {
        word.pop_back();
    }
    return word;
}

FilterProcedures scanFilterProcedures(const std::string& folder) {
    const PluginMenu menu = scanPluginFolder(folder);
    FilterProcedures result;
    result.refused = menu.refused;
    std::set<std::string> taken;
    for (const PluginMenuEntry& entry : menu.entries) {
        if (!validUtf8(entry.menuName) || !validUtf8(entry.category)) {
            result.refused.push_back(entry.fileName + ": the " +
                                     (validUtf8(entry.menuName) ? "category" : "menu name") +
                                     " is not valid UTF-8");
            continue;
        }
        const std::string category = canonicalProcedureWord(entry.category);
        const std::string menuWord = canonicalProcedureWord(entry.menuName);
        if (menuWord.empty()) {
            result.refused.push_back(entry.fileName + ": the menu name \"" + entry.menuName +
                                     "\" gives no procedure name");
            continue;
        }
        FilterProcedure procedure;
        procedure.name =
            std::string(procedurePrefix) + (category.empty() ? "" : category + "-") + menuWord;
        procedure.aboutName = procedure.name + std::string(aboutSuffix);
        if (taken.count(procedure.name) != 0 || taken.count(procedure.aboutName) != 0) {
            result.refused.push_back(entry.fileName + ": another filter already gives " +
                                     procedure.name);
            continue;
        }
        taken.insert(procedure.name);
        taken.insert(procedure.aboutName);
        // Built by appending: GCC 12 warns falsely of overlapping copies in "/" + text at -O3.
        std::string submenu;
        if (!entry.category.empty()) {
            submenu = '/';
            submenu += menuText(entry.category);
        }
        procedure.menuPath = "<Image>/Filters" + submenu;
        procedure.aboutMenuPath = "<Image>/Help/Filters by category" + submenu;
        procedure.menuLabel = menuText(entry.menuName);
        procedure.menuName = entry.menuName;
        procedure.fileName = folder + "/" + entry.fileName;
        result.procedures.push_back(std::move(procedure));
    }
    std::sort(result.refused.begin(), result.refused.end());
    return result;
}

const FilterProcedure* findFilterProcedure(const FilterProcedures& procedures,
                                           std::string_view name) {
    for (const FilterProcedure& procedure : procedures.procedures) {
        if (procedure.name == name || procedure.aboutName == name) {
            return &procedure;
        }
    }
    return nullptr;
}
