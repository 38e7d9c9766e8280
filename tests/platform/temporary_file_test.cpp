#include "platform/temporary_file.h"
#include "tests/support/scoped_variable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const char* name) {
    const fs::path folder = fs::path(HALVOREN_TEST_BINARY_DIR) / "temporary_file" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace

TEST(TemporaryFile, IsMadeInTheFirstUsableFolderOwnerOnly) {
    const fs::path first = freshFolder("first");
    const fs::path second = freshFolder("second");
    const std::string missing = (first / "missing").string();
    const struct {
        std::optional<std::string> tmpdir, tmp;
        fs::path expected;
    } cases[] = {
        {first.string(), second.string(), first},
        {std::nullopt, second.string() + "/", second},
        {"", second.string(), second},
        // A folder that cannot take a file is passed over.
        {missing, second.string(), second},
        {missing, missing, "/tmp"},
    };
    for (const auto& c : cases) {
        ScopedVariable tmpdir("TMPDIR", c.tmpdir);
        ScopedVariable tmp("TMP", c.tmp);
        const std::optional<std::string> path = createTemporaryFile("T_HV", ".bmp");
        ASSERT_TRUE(path) << c.expected;
        const fs::path file(*path);
        EXPECT_EQ(fs::canonical(file.parent_path()), fs::canonical(c.expected));
        const std::string name = file.filename().string();
        EXPECT_EQ(name.size(), 4u + 6u + 4u) << name;
        EXPECT_EQ(name.substr(0, 4), "T_HV");
        EXPECT_EQ(file.extension(), ".bmp");
        struct stat status {};
        ASSERT_EQ(::stat(path->c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(status.st_size, 0);
        fs::remove(file);
    }
}

TEST(TemporaryFile, NamesAreNeverReused) {
    ScopedVariable tmpdir("TMPDIR", freshFolder("unique").string());
    const std::optional<std::string> a = createTemporaryFile("T_HV", ".bmp");
    const std::optional<std::string> b = createTemporaryFile("T_HV", ".bmp");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(fs::exists(*a) && fs::exists(*b));
}

TEST(TemporaryFile, IsRemovedOnceAndAFolderInItsPlaceStays) {
    const fs::path folder = freshFolder("removal");
    ScopedVariable tmpdir("TMPDIR", folder.string());
    const std::optional<std::string> made = createTemporaryFile("T_HV", ".bmp");
    ASSERT_TRUE(made);
    EXPECT_TRUE(removeTemporaryFile(*made));
    EXPECT_FALSE(fs::exists(*made));
    // Gone already counts as removed; what cannot be unlinked is reported.
    EXPECT_TRUE(removeTemporaryFile(*made));
    const fs::path inner = folder / "inner";
    fs::create_directory(inner);
    errno = 0;
    EXPECT_FALSE(removeTemporaryFile(inner.string()));
    EXPECT_NE(errno, 0);
    EXPECT_TRUE(fs::is_directory(inner));
}
