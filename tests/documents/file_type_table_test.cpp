#include "codecs/quake_face.h"
#include "documents/standard_file_types.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const FileTypeTable& table = standardFileTypes();

// The entries of a filter text: description and pattern pairs.
std::vector<std::pair<std::string, std::string>> filterEntries(const std::string& filter) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t at = 0;
    while (at < filter.size() && filter[at] != '\0') {
        const std::size_t descriptionEnd = filter.find('\0', at);
        const std::size_t patternEnd = filter.find('\0', descriptionEnd + 1);
        entries.emplace_back(filter.substr(at, descriptionEnd - at),
                             filter.substr(descriptionEnd + 1, patternEnd - descriptionEnd - 1));
        at = patternEnd + 1;
    }
    EXPECT_EQ(at + 1, filter.size()) << "one more NUL ends the filter";
    return entries;
}

} // namespace

TEST(FileTypeTable, OpenAndSaveRowsPairUnderUniqueIds) {
    // The thirteen rows of old, then today's conventions, then their float twins, every one of
    // them also saved.
    ASSERT_EQ(table.openCount(), 55);
    ASSERT_EQ(table.saveCount(), 53);
    int paired = 0;
    for (int i = 0; i < table.openCount(); ++i) {
        const FileType& type = table.openType(i);
        SCOPED_TRACE(type.id);
        EXPECT_EQ(table.findOpenId(type.id), i); // ids are unique
        EXPECT_FALSE(type.openPattern.empty());
        // One reader: of bytes, or of floats for an OpenEXR or Radiance record.
        EXPECT_EQ(type.reader == nullptr, type.floatReader != nullptr);
        const int save = table.saveIndexForOpen(i);
        if (save == -1) {
            EXPECT_EQ(table.findSaveId(type.id), -1);
            continue;
        }
        ++paired;
        // A panorama opened as a type is saved as the same convention, and back.
        const FileType& saved = table.saveType(save);
        EXPECT_EQ(table.openIndexForSave(save), i);
        EXPECT_EQ(table.findSaveId(type.id), save);
        EXPECT_EQ(saved.id, type.id);
        EXPECT_EQ(saved.description, type.description);
        EXPECT_EQ(saved.layout, type.layout);
        EXPECT_EQ(saved.writer == nullptr, saved.floatWriter != nullptr);
        // Faces saved under their own names need no picture extension; a scene file names the
        // extension its pictures are opened by.
        if (saved.savePattern == type.openPattern) {
            EXPECT_EQ(saved.imageExtension, "");
        } else {
            EXPECT_FALSE(saved.imageExtension.empty());
            EXPECT_TRUE(type.openPattern.ends_with(saved.imageExtension));
        }
        // Only the PCX writer has options.
        EXPECT_EQ(saved.optionsDialog, saved.writer == writeQuakeFace ? "PCXOPTIONS" : "");
    }
    EXPECT_EQ(paired, table.saveCount());
    EXPECT_EQ(table.saveIndexForOpen(12), -1);
    EXPECT_EQ(table.saveIndexForOpen(13), 11);
    EXPECT_EQ(table.saveIndexForOpen(33), 31); // equirect-exr, the first float twin
    EXPECT_EQ(table.saveIndexForOpen(55), -1);
    EXPECT_EQ(table.openIndexForSave(-1), -1);
}

TEST(FileTypeTable, DocumentedIdsKeepTheirRows) {
    // The ids the README and the command line name, at the indexes the "LastType" setting
    // stores.
    const struct {
        const char* id;
        int index;
        const char* description;
    } rows[] = {
        {"quake2-tga-pcx", 2, "QuakeII, Targa & PCX"},
        {"vrml-png", 3, "VRML Background, PNG"},
        {"lp-sphere-jpg", 7, "LivePicture, SPHERE/CYLINDER, JPEG"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(table.findOpenId(row.id), row.index) << row.id;
        EXPECT_EQ(table.findSaveId(row.id), row.index) << row.id;
        EXPECT_EQ(table.openType(row.index).description, row.description);
    }
    EXPECT_EQ(table.saveType(2).writer, writeQuakeFace);
}

TEST(FileTypeTable, FiltersListEveryEntryAndTheSavePatternWithoutItsExtension) {
    const auto open = filterEntries(table.openFilter());
    const auto save = filterEntries(table.saveFilter());
    ASSERT_EQ(open.size(), 55u);
    ASSERT_EQ(save.size(), 53u);
    EXPECT_EQ(open[2],
              std::make_pair(std::string("QuakeII, Targa & PCX"), std::string("*ft.pcx;*ft.tga")));
    EXPECT_EQ(save[3], std::make_pair(std::string("VRML Background, PNG"), std::string("*.wrl")));
    EXPECT_EQ(&table.openFilter(), &table.openFilter()); // built once, then kept
}

TEST(FileTypeTable, FindOpenTypeKeepsTheFirstLongestMatch) {
    const struct {
        const char* name;
        int index;
    } cases[] = {{"sky_DN.tga", 0},
                 {"skyft.pcx", 2},
                 {"skyft.tga", 1},
                 {"sky_UP.jpg", 4},
                 {"sky.bmp", 8},
                 {"sky.jpg", 7},
                 {"sky_FR.bmp", 6},
                 {"/p/sky_rt.PNG", 3},
                 {"readme.txt", -1},
                 {"", -1},
                 // Today's conventions: the tags of any face of a set, in any case.
                 {"sky_nz.png", 13},
                 {"skyposz.JPG", 16},
                 {"sky_Down.png", 17},
                 {"sky_ft.tga", 19},
                 {"sky.png", 22},
                 {"sky.tga", 24},
                 // Names that fit one of the old rows as well keep to it.
                 {"sky_bk.tga", 0},
                 {"sky_Up.png", 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(table.findOpenType(c.name), c.index) << c.name;
    }
    EXPECT_EQ(table.bestOpenTypes("sky_bk.tga"), (std::vector<int>{0, 19}));
    EXPECT_EQ(table.bestOpenTypes("sky.png"), (std::vector<int>{22, 26, 27, 28, 29, 30, 31, 32}));
    EXPECT_EQ(table.openStem("/p/sky_Down.png", -1), "/p/sky");
    EXPECT_EQ(table.openStem("/p/negz.jpg", -1), "/p/");
}

TEST(FileTypeTable, AnExistingFileIsMatchedUnderItsOwnName) {
    const auto folder = freshTestFolder("documents");
    writeWholeFile(folder / "SKY_FR.PNG", "x");
    // The folder's name would match "*_FR.jpg" if the whole path were matched.
    const auto inside = folder / "pics_FR.jpg";
    std::filesystem::create_directories(inside);
    writeWholeFile(inside / "sky.bmp", "x");
    EXPECT_EQ(table.findOpenType((folder / "sky_fr.png").string()), 3);
    EXPECT_EQ(table.findOpenType((inside / "sky.bmp").string()), 8);
}

// Faces are saved through the row form of a type's writer: it must be the same writer.
TEST(FileTypeTable, EverySaveTypeWritesTheSameFilesFromRowsAsFromABlock) {
    const auto folder = freshTestFolder("documents");
    constexpr IntSize size{6, 5};
    constexpr int stride = 20;
    std::vector<std::uint8_t> block(std::size_t(stride * size.height), 0);
    std::vector<const std::uint8_t*> rows;
    for (int y = 0; y < size.height; ++y) {
        for (int i = 0; i < 3 * size.width; ++i) {
            block[std::size_t(y * stride + i)] = std::uint8_t(37 * y + 11 * i);
        }
        rows.push_back(block.data() + y * stride);
    }
    for (int save = 0; save < table.saveCount(); ++save) {
        const FileType& type = table.saveType(save);
        SCOPED_TRACE(type.id);
        if (type.holdsFloat()) {
            continue; // float pictures are written from rows of floats alone
        }
        ASSERT_NE(type.rowsWriter, nullptr);
        const auto fromBlock = folder / (type.id + "-block");
        const auto fromRows = folder / (type.id + "-rows");
        std::filesystem::create_directories(fromBlock);
        std::filesystem::create_directories(fromRows);
        type.writer((fromBlock / "face.x").string(), size, stride, 3, block.data());
        type.rowsWriter((fromRows / "face.x").string(), size, rows.data(), 3);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fromBlock)) {
            names.push_back(entry.path().filename().string());
            EXPECT_EQ(readWholeFile(fromRows / names.back()), readWholeFile(entry.path()))
                << names.back();
        }
        EXPECT_FALSE(names.empty());
    }
}

TEST(FileTypeTable, StemsCutThePatternPart) {
    EXPECT_EQ(table.openStem("/pics/sky_LF.png", 3), "/pics/sky");
    EXPECT_EQ(table.openStem("/pics/skybk.pcx", -1), "/pics/sky");
    EXPECT_EQ(table.openStem("/pics/sky.bmp", 8), "/pics/sky");
    EXPECT_EQ(table.openStem("/pics/sky.bmp", 0), "/pics/sky.bmp"); // does not fit its type
    EXPECT_EQ(table.openStem("/pics/readme.txt", -1), "/pics/readme.txt");
    EXPECT_EQ(table.saveStem("/pics/sky.wrl", 3), "/pics/sky");
    EXPECT_EQ(table.saveStem("/pics/sky", 3), "/pics/sky");
    EXPECT_EQ(table.saveStem("/pics/sky.ivr", 3), "/pics/sky.ivr");
    EXPECT_EQ(table.saveStem("/pics/sky_FR.tga", -1), "/pics/sky");
    EXPECT_EQ(table.saveStem("/pics/sky.ivr", -1), "/pics/sky");
    EXPECT_EQ(table.saveName("/pics/sky", 3), "/pics/sky.wrl");
    EXPECT_EQ(table.saveName("/pics/sky", 2), "/pics/skyft.pcx");
    EXPECT_EQ(table.saveName("/pics/sky", 0), "/pics/sky_FR.tga");
}

TEST(FileTypeTable, BestSaveTypesListsEveryEqualMatch) {
    EXPECT_EQ(table.bestSaveTypes("sky_FR.tga"), std::vector<int>{0});
    // Source sets are named as QuakeII sets: the name cannot tell them apart.
    EXPECT_EQ(table.bestSaveTypes("skyft.tga"), (std::vector<int>{1, 2, 19}));
    EXPECT_EQ(table.bestSaveTypes("skyup.pcx"), std::vector<int>{2});
    EXPECT_EQ(table.bestSaveTypes("sky.ivr"), (std::vector<int>{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(table.bestSaveTypes("sky.wrl"), (std::vector<int>{3, 4}));
    // An equirectangular picture and the seven grids.
    EXPECT_EQ(table.bestSaveTypes("sky.png"), (std::vector<int>{20, 24, 25, 26, 27, 28, 29, 30}));
    EXPECT_EQ(table.bestSaveTypes("sky_nz.png"), std::vector<int>{11});
    EXPECT_TRUE(table.bestSaveTypes("sky.txt").empty());
}

TEST(FileTypeTable, RegisteringFollowsReaderWriterAndPatterns) {
    FileTypeTable custom;
    FileType both{"both",         "Both", "*.a",
                  "*.a",          "",     readQuakeFace,
                  writeQuakeFace, "",     PanoramaLayout::QuakeFaces};
    FileType readOnly = both;
    readOnly.writer = nullptr;
    FileType noOpenPattern = both;
    noOpenPattern.openPattern.clear();
    ASSERT_TRUE(custom.registerType(readOnly));
    ASSERT_TRUE(custom.registerType(noOpenPattern));
    ASSERT_TRUE(custom.registerType(both));
    EXPECT_EQ(custom.openCount(), 2);
    EXPECT_EQ(custom.saveCount(), 2);
    EXPECT_EQ(custom.saveIndexForOpen(0), -1);
    EXPECT_EQ(custom.openIndexForSave(0), -1);
    EXPECT_EQ(custom.saveIndexForOpen(1), 1);
    EXPECT_EQ(custom.openIndexForSave(1), 1);
    while (custom.openCount() < FileTypeTable::capacity) {
        ASSERT_TRUE(custom.registerType(readOnly));
    }
    EXPECT_FALSE(custom.registerType(readOnly)); // the open list is full
    EXPECT_TRUE(custom.registerType(noOpenPattern));
}
