// The built plug-in files: what they carry, what they export, and how the host reads them.
#include "filter_host/elf_section.h"
#include "tests/plugins/encoded_lists.h"
#include "tests/plugins/host_process.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"
#include "tools/filterhost/host_picture.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;

void writeBytes(const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Where the file holds its property list.
std::size_t listOffset(const std::vector<char>& file, std::size_t row) {
    const std::vector<std::uint8_t>& list = encodedPluginList(row);
    const auto found = std::search(file.begin(), file.end(), list.begin(), list.end(),
                                   [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
    EXPECT_NE(found, file.end());
    return std::size_t(found - file.begin());
}

} // namespace

TEST(PluginLibraries, CarryTheirPropertyListsAndExportOnlyTheirEntries) {
    for (std::size_t row = 0; row < pluginValueTable.size(); ++row) {
        const PluginValues& values = pluginValueTable[row];
        SCOPED_TRACE(std::string(values.libraryName));
        const std::string file = pluginFile(values.libraryName);
        EXPECT_EQ(readElfSection(file, ".pipl", 4096), encodedPluginList(row));

        const auto symbols = readElfSection(file, ".dynsym", 1 << 20);
        const auto names = readElfSection(file, ".dynstr", 1 << 20);
        ASSERT_TRUE(symbols && names);
        std::set<std::string> defined;
        for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= symbols->size();
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, symbols->data() + at, sizeof symbol);
            if (symbol.st_shndx != SHN_UNDEF && symbol.st_name < names->size()) {
                defined.insert(reinterpret_cast<const char*>(names->data()) + symbol.st_name);
            }
        }
        EXPECT_EQ(defined, std::set<std::string>{std::string(values.entryName)});
        const std::string strings(names->begin(), names->end());
        EXPECT_EQ(strings.find("libQt"), std::string::npos);
    }
}

TEST(PluginLibraries, HostListsThemAsAFilterMenu) {
    const HostResult result = runHost({"--list", pluginFolder()});
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "Halvoren\n"
                                     "  Launch Halvoren...  HalvorenActivate.8bf\n"
                                     "  Rotate Left         HalvorenLeft.8bf\n"
                                     "  Rotate Right        HalvorenRight.8bf\n"
                                     "  Tilt Down           HalvorenDown.8bf\n"
                                     "  Tilt Up             HalvorenUp.8bf\n");
}

TEST(PluginLibraries, HostRefusesLibrariesWhoseListIsMissingOrWrong) {
    const TempFolder scratch("plugin_library");
    const fs::path& folder = scratch.folder();
    const std::vector<char> left = readWholeFile<std::vector<char>>(pluginFile("HalvorenLeft"));
    const std::size_t list = listOffset(left, 0);
    const std::string picture = (folder / "canvas.bmp").string();
    HostImage canvas{8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 0x40)};
    writeHostPicture(picture, *pictureFormatOfFile(picture), canvas);

    const struct {
        const char* file;
        std::function<void(std::vector<char>&)> damage;
        const char* error;
    } cases[] = {
        // The kind code's data follows the header and the kind property's own header.
        {"NotAFilter.8bf", [list](std::vector<char>& f) { f[list + 10 + 16] = 'X'; },
         "not a filter"},
        {"NoEntry.8bf",
         [list](std::vector<char>& f) {
             const std::string entry = "ShiftLeft";
             const auto at =
                 std::search(f.begin() + std::ptrdiff_t(list), f.end(), entry.begin(), entry.end());
             at[8] = 'x';
         },
         "does not export the entry ShiftLefx"},
        {"Unlisted.8bf",
         [](std::vector<char>& f) { f = readWholeFile<std::vector<char>>(hostProgram()); },
         "carries no property list"},
        {"Text.8bf", [](std::vector<char>& f) { f.assign(100, 'a'); }, "not a 64-bit library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<char> bytes = left;
        c.damage(bytes);
        const std::string file = (folder / c.file).string();
        writeBytes(file, bytes);
        const HostResult result = runHost({file, picture});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.standardError.find(c.error), std::string::npos) << result.standardError;
    }

    // The menu shows what can run and names what it refused.
    writeBytes((folder / "HalvorenLeft.8bf").string(), left);
    const HostResult menu = runHost({"--list", folder.string()});
    EXPECT_EQ(menu.status, 0);
    EXPECT_EQ(menu.standardOutput,
              "Halvoren\n  Rotate Left  HalvorenLeft.8bf\n  Rotate Left  NoEntry.8bf\n");
    for (const char* file : {"NotAFilter.8bf", "Unlisted.8bf", "Text.8bf"}) {
        EXPECT_NE(menu.standardError.find(std::string(file) + ": "), std::string::npos) << file;
    }
}
