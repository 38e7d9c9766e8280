#include "platform/existing_file.h"
#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(HALVOREN_TEST_BINARY_DIR) / "file_helpers" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entryCount() const {
        return std::size_t(std::distance(fs::directory_iterator(folder), {}));
    }

    fs::path folder;
};

} // namespace

TEST_F(FileHelpers, CommittedFileReplacesTheTargetAndKeepsItsMode) {
    const fs::path target = folder / "face.tga";
    write(target, "old");
    chmod(target.c_str(), 0640);
    ReplacingFile file(target.string());
    ASSERT_TRUE(file.open());
    std::fputs("new bytes", file.stream());
    EXPECT_EQ(read(target), "old"); // nothing visible before the commit
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(read(target), "new bytes");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FileHelpers, AbandonedFileLeavesTargetAndNoTemporary) {
    const fs::path target = folder / "face.tga";
    write(target, "complete");
    {
        ReplacingFile file(target.string());
        ASSERT_TRUE(file.open());
        std::fputs("half", file.stream());
    }
    EXPECT_EQ(read(target), "complete");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FileHelpers, NewFileGetsTheUsualModeAndAMissingFolderFails) {
    const fs::path target = folder / "new.wrl";
    ReplacingFile file(target.string());
    ASSERT_TRUE(file.open("w"));
    ASSERT_TRUE(file.commit());
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666u & ~mask);

    ReplacingFile nowhere((folder / "missing" / "x.bmp").string());
    EXPECT_FALSE(nowhere.open());
    EXPECT_EQ(nowhere.stream(), nullptr);
    EXPECT_FALSE(nowhere.commit());
}

TEST_F(FileHelpers, AFolderInTheTargetsPlaceIsRefusedAtOpening) {
    const fs::path target = folder / "taken";
    fs::create_directories(target / "inside");
    ReplacingFile file(target.string());
    EXPECT_FALSE(file.open());
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FileHelpers, ASetPutsItsFilesInPlaceOnlyWhenCommitted) {
    write(folder / "a", "old a");
    for (const bool commit : {false, true}) {
        {
            ReplacingFileSet set;
            for (const char* name : {"a", "b"}) {
                ReplacingFile file((folder / name).string());
                ASSERT_TRUE(file.open());
                std::fputs("new", file.stream());
                ASSERT_TRUE(file.commit());
            }
            // Complete and synced, yet nowhere to be seen.
            EXPECT_EQ(read(folder / "a"), "old a");
            EXPECT_EQ(entryCount(), 1u);
            if (commit) {
                EXPECT_TRUE(set.commit());
            }
        }
        EXPECT_EQ(read(folder / "a"), commit ? "new" : "old a");
        EXPECT_EQ(entryCount(), commit ? 2u : 1u);
    }
}

TEST_F(FileHelpers, TargetsOfTheLongestLegalNameAreWritten) {
    const fs::path target = folder / std::string(255, 'n');
    for (const char* text : {"first", "second"}) {
        ReplacingFile file(target.string());
        ASSERT_TRUE(file.open());
        std::fputs(text, file.stream());
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(read(target), text);
    }
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FileHelpers, LeftoversOfWritersThatAreGoneAreRemoved) {
    // A process that has ended: its id names nobody now.
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    const std::string ofTheGone = ".halvoren-" + std::to_string(gone) + "-0123456789abcdef.tmp";
    const std::string ofTheLiving = ".halvoren-1-0123456789abcdef.tmp";
    write(folder / ofTheGone, "half a face");
    write(folder / ofTheLiving, "being written");
    write(folder / ".halvoren-notes.tmp", "not ours");
    ReplacingFile file((folder / "face.bmp").string());
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(fs::exists(folder / ofTheGone));
    EXPECT_TRUE(fs::exists(folder / ofTheLiving));
    EXPECT_TRUE(fs::exists(folder / ".halvoren-notes.tmp"));
}

TEST_F(FileHelpers, ExistingFileIsFoundExactlyThenIgnoringCase) {
    write(folder / "SKY_FT.TGA", "a");
    write(folder / "sky_bk.tga", "b");
    fs::create_directories(folder / "sky_up.tga"); // a folder is not a face file
    const struct {
        const char* asked;
        const char* found; // null: not found
    } cases[] = {{"SKY_FT.TGA", "SKY_FT.TGA"}, {"sky_ft.tga", "SKY_FT.TGA"},
                 {"Sky_Bk.Tga", "sky_bk.tga"}, {"sky_up.tga", nullptr},
                 {"sky_dn.tga", nullptr},      {"", nullptr}};
    for (const auto& c : cases) {
        const auto found = findExistingFile((folder / c.asked).string());
        if (c.found == nullptr) {
            EXPECT_FALSE(found) << c.asked;
        } else {
            EXPECT_EQ(found, (folder / c.found).string()) << c.asked;
        }
    }
    EXPECT_FALSE(findExistingFile((folder / "missing" / "sky_ft.tga").string()));
}

TEST_F(FileHelpers, SeveralCaseMatchesGiveTheFirstInByteOrder) {
    write(folder / "sky_fr.png", "lower");
    write(folder / "SKY_FR.png", "upper");
    EXPECT_EQ(findExistingFile((folder / "Sky_Fr.PNG").string()), (folder / "SKY_FR.png").string());
}
