#include "base/io_exception.h"
#include "gimp/procedures/filter_procedures.h"
#include "tests/gimp/gimp_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A plug-in folder of the test: the five built filters and what else a case puts there.
fs::path filterFolder(const std::string& name) {
    const fs::path folder = fs::path(HALVOREN_TEST_BINARY_DIR) / "gimp_procedures" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& file : fs::directory_iterator(HALVOREN_PLUGIN_DIR)) {
        fs::copy_file(file.path(), folder / file.path().filename());
    }
    return folder;
}

} // namespace

TEST(FilterProcedures, ProcedureWordsAreWhatGimpAccepts) {
    const struct {
        const char* text;
        const char* word;
    } cases[] = {
        {"Rotate Left", "rotate-left"},
        {"Launch Halvoren...", "launch-halvoren"},
        {"  Tilt__Up 2 ", "tilt-up-2"},
        {"Ärger/Ölfilter", "rger-lfilter"},
        {"...", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonicalProcedureWord(c.text), c.word) << c.text;
    }
}

TEST(FilterProcedures, EachFilterOfTheFolderGivesAProcedureInItsCategorysMenu) {
    const fs::path folder = filterFolder("five");
    const FilterProcedures found = scanFilterProcedures(folder.string());
    EXPECT_TRUE(found.refused.empty());
    const struct {
        const char* name;
        const char* label;
        const char* file;
    } expected[] = {
        {"plug-in-halvoren-launch-halvoren", "Launch Halvoren...", "HalvorenActivate.8bf"},
        {"plug-in-halvoren-rotate-left", "Rotate Left", "HalvorenLeft.8bf"},
        {"plug-in-halvoren-rotate-right", "Rotate Right", "HalvorenRight.8bf"},
        {"plug-in-halvoren-tilt-down", "Tilt Down", "HalvorenDown.8bf"},
        {"plug-in-halvoren-tilt-up", "Tilt Up", "HalvorenUp.8bf"},
    };
    ASSERT_EQ(found.procedures.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FilterProcedure& procedure = found.procedures[i];
        EXPECT_EQ(procedure.name, expected[i].name);
        EXPECT_EQ(procedure.aboutName, std::string(expected[i].name) + "-about");
        EXPECT_EQ(procedure.menuLabel, expected[i].label);
        EXPECT_EQ(procedure.menuPath, "<Image>/Filters/Halvoren");
        EXPECT_EQ(procedure.aboutMenuPath, "<Image>/Help/Filters by category/Halvoren");
        EXPECT_EQ(fs::path(procedure.fileName), folder / expected[i].file);
        EXPECT_EQ(findFilterProcedure(found, procedure.aboutName), &procedure);
    }
    EXPECT_EQ(findFilterProcedure(found, "plug-in-halvoren"), nullptr);
}

TEST(FilterProcedures, DamagedForeignAndDuplicateFilesAreSkippedWithTheirReason) {
    const fs::path folder = filterFolder("damaged");
    std::ofstream(folder / "Broken.8bf") << "not a library";
    fs::copy_file(folder / "HalvorenLeft.8bf", folder / "SecondLeft.8bf");
    // A library of the system: an ELF file without a property list.
    fs::copy_file("/bin/true", folder / "Foreign.8bf");
    {
        // The first kilobytes of a plug-in: the section headers are cut off.
        std::ifstream whole(folder / "HalvorenUp.8bf", std::ios::binary);
        std::string start(4096, '\0');
        whole.read(start.data(), std::streamsize(start.size()));
        std::ofstream(folder / "Truncated.8bf", std::ios::binary) << start;
    }
    // Names that are not UTF-8, which GIMP cannot take for a menu: a Latin-1 byte in the menu
    // name, a cut sequence in the category.
    respellFilter(folder / "HalvorenRight.8bf", folder / "Latin1.8bf", "\x0cRotate Right",
                  "\x0cRotate R\xe9ght");
    respellFilter(folder / "HalvorenDown.8bf", folder / "CutShort.8bf", "\x08Halvoren",
                  "\x08Halvor\xc3n");
    const FilterProcedures found = scanFilterProcedures(folder.string());
    EXPECT_EQ(found.procedures.size(), 5u);
    EXPECT_EQ(found.refused,
              (std::vector<std::string>{
                  "Broken.8bf: the file is not a 64-bit library or is damaged",
                  "CutShort.8bf: the category is not valid UTF-8",
                  "Foreign.8bf: the library carries no property list",
                  "Latin1.8bf: the menu name is not valid UTF-8",
                  "SecondLeft.8bf: another filter already gives plug-in-halvoren-rotate-left",
                  "Truncated.8bf: the file is not a 64-bit library or is damaged"}));
    EXPECT_THROW(scanFilterProcedures((folder / "missing").string()), ioException);
}
