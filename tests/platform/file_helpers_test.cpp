#include "file_test_folder.h"
#include "platform/existing_file.h"
#include "platform/mapped_file.h"
#include "platform/replacing_file.h"
#include "platform/shrink_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class FileHelpers : public FileTestFolder {
protected:
    FileHelpers() : FileTestFolder("file_helpers") {}
};

} // namespace

TEST_F(FileHelpers, CommittedFileReplacesTheTargetAndKeepsItsMode) {
    const fs::path target = folder / "face.tga";
    writeWholeFile(target, "old");
    chmod(target.c_str(), 0640);
    ReplacingFile file(target.string());
    ASSERT_TRUE(file.open());
    std::fputs("new bytes", file.stream());
    EXPECT_EQ(readWholeFile(target), "old"); // nothing visible before the commit
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readWholeFile(target), "new bytes");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FileHelpers, AbandonedFileLeavesTargetAndNoTemporary) {
    const fs::path target = folder / "face.tga";
    writeWholeFile(target, "complete");
    {
        ReplacingFile file(target.string());
        ASSERT_TRUE(file.open());
        std::fputs("half", file.stream());
    }
    EXPECT_EQ(readWholeFile(target), "complete");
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
    writeWholeFile(folder / "a", "old a");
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
            EXPECT_EQ(readWholeFile(folder / "a"), "old a");
            EXPECT_EQ(entryCount(), 1u);
            if (commit) {
                EXPECT_TRUE(set.commit());
            }
        }
        EXPECT_EQ(readWholeFile(folder / "a"), commit ? "new" : "old a");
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
        EXPECT_EQ(readWholeFile(target), text);
    }
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FileHelpers, ALinkIsWrittenThroughToTheFileItLeadsTo) {
    // Links relative and absolute, in a chain, to another folder, and to a file not there yet.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere / "deeper");
    writeWholeFile(elsewhere / "deeper" / "real.png", "old");
    chmod((elsewhere / "deeper" / "real.png").c_str(), 0640);
    fs::create_symlink("deeper/real.png", elsewhere / "hop");
    fs::create_symlink("elsewhere/hop", folder / "chain.png");
    fs::create_symlink(elsewhere / "deeper" / "real.png", folder / "absolute.png");
    fs::create_symlink("elsewhere/new.png", folder / "dangling.png");
    struct Case {
        const char* link;
        fs::path reached;
    };
    for (const Case& c : {Case{"chain.png", elsewhere / "deeper" / "real.png"},
                          Case{"absolute.png", elsewhere / "deeper" / "real.png"},
                          Case{"dangling.png", elsewhere / "new.png"}}) {
        for (const bool inASet : {false, true}) {
            const std::string text = std::string(c.link) + (inASet ? " in a set" : " alone");
            ReplacingFileSet set;
            ReplacingFile file((folder / c.link).string());
            ASSERT_TRUE(file.open()) << text;
            std::fputs(text.c_str(), file.stream());
            ASSERT_TRUE(file.commit()) << text;
            if (inASet) {
                // A second file, so that the set goes through its journal.
                ReplacingFile other((folder / "other.png").string());
                ASSERT_TRUE(other.open());
                ASSERT_TRUE(other.commit());
            }
            ASSERT_TRUE(set.commit()) << text;
            EXPECT_TRUE(fs::is_symlink(folder / c.link)) << text;
            EXPECT_EQ(readWholeFile(c.reached), text);
        }
    }
    struct stat status {};
    ASSERT_EQ(stat((elsewhere / "deeper" / "real.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // Nothing but the files and links written stays in either folder.
    EXPECT_EQ(entryCount(), 5u);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), {}), 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere / "deeper"), {}), 1);
}

TEST_F(FileHelpers, LinksThatGoRoundOrLeadToAFolderAreRefused) {
    fs::create_symlink("loop.b", folder / "loop.a");
    fs::create_symlink("loop.a", folder / "loop.b");
    fs::create_directories(folder / "inside");
    fs::create_symlink("inside", folder / "folder.png");
    for (const auto& [name, expected] : {std::pair{"loop.a", ELOOP}, {"folder.png", EISDIR}}) {
        ReplacingFile file((folder / name).string());
        EXPECT_FALSE(file.open()) << name;
        EXPECT_EQ(errno, expected) << name;
        EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
    }
    EXPECT_EQ(entryCount(), 4u);
}

TEST_F(FileHelpers, PathsUpToLinuxsLimitAreWritten) {
    // Folders of 200-character names nested to some 4000 characters in all: far beyond the
    // 260 characters of other systems, within the 4096 bytes of a Linux path.
    fs::path deep = folder;
    while (deep.string().size() < 3800) {
        deep /= std::string(200, 'd');
    }
    fs::create_directories(deep);
    const fs::path target = deep / "sky_FR.png";
    ASSERT_GT(target.string().size(), 3800u);
    for (const char* text : {"first", "second"}) {
        ReplacingFileSet set;
        for (const char* name : {"sky_FR.png", "sky_BK.png"}) {
            ReplacingFile file((deep / name).string());
            ASSERT_TRUE(file.open()) << std::strerror(errno);
            std::fputs(text, file.stream());
            ASSERT_TRUE(file.commit());
        }
        ASSERT_TRUE(set.commit()) << std::strerror(errno);
        EXPECT_EQ(readWholeFile(target), text);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(deep), {}), 2);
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
    writeWholeFile(folder / ofTheGone, "half a face");
    writeWholeFile(folder / ofTheLiving, "being written");
    writeWholeFile(folder / ".halvoren-notes.tmp", "not ours");
    ReplacingFile file((folder / "face.bmp").string());
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(fs::exists(folder / ofTheGone));
    EXPECT_TRUE(fs::exists(folder / ofTheLiving));
    EXPECT_TRUE(fs::exists(folder / ".halvoren-notes.tmp"));
}

TEST_F(FileHelpers, ExistingFileIsFoundExactlyThenIgnoringCase) {
    writeWholeFile(folder / "SKY_FT.TGA", "a");
    writeWholeFile(folder / "sky_bk.tga", "b");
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
    writeWholeFile(folder / "sky_fr.png", "lower");
    writeWholeFile(folder / "SKY_FR.png", "upper");
    EXPECT_EQ(findExistingFile((folder / "Sky_Fr.PNG").string()), (folder / "SKY_FR.png").string());
}

TEST_F(FileHelpers, MappedFileShortenedUnderItReadsZerosAndSaysSo) {
    const std::string content(3 * 4096, 'x');
    const fs::path path = folder / "picture.bin";
    // Mapped and guarded; then, with every guard taken by others, read into memory.
    for (const bool guardsTaken : {false, true}) {
        writeWholeFile(path, content);
        std::vector<int> taken;
        for (int slot; guardsTaken && (slot = guardMapping(this, 1)) >= 0;) {
            taken.push_back(slot);
        }
        MappedFile file;
        ASSERT_TRUE(file.open(path.string()));
        ASSERT_TRUE(file.map());
        ASSERT_EQ(file.bytes().size(), content.size());
        EXPECT_FALSE(file.shrunk());
        ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
        // A touch past the new end turns the whole mapping to zeros (a copy keeps its
        // bytes), never SIGBUS.
        const std::uint8_t last = file.bytes().back();
        EXPECT_EQ(last, guardsTaken ? 'x' : 0) << guardsTaken;
        EXPECT_EQ(file.bytes()[0], guardsTaken ? 'x' : 0) << guardsTaken;
        EXPECT_TRUE(file.shrunk()) << guardsTaken;
        EXPECT_TRUE(file.close());
        for (const int slot : taken) {
            unguardMapping(slot);
        }
    }
}
