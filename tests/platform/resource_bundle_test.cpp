#include "platform/module_resources.h"
#include "platform/resource_bundle.h"
#include "platform_test_resources.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> sourceFile(const std::string& relative) {
    return readWholeFile<std::vector<std::uint8_t>>(std::string(HALVOREN_SOURCE_DIR) +
                                                    "/tests/platform/resources/" + relative);
}

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> span) {
    return {span.begin(), span.end()};
}

} // namespace

TEST(ResourceBundle, FindsEachFileByNameAndTypeWithItsExactBytes) {
    const struct {
        const char* name;
        const char* type;
        const char* file;
    } cases[] = {
        {"GREETING", "TEXT", "TEXT/GREETING.txt"},
        {"GREETING", "NOTE", "NOTE/GREETING.txt"},
        {"ALL_BYTES", "BINARY", "BINARY/ALL_BYTES.bin"},
        {"EMPTY", "TEXT", "TEXT/EMPTY.txt"},
        // Names and types match without regard to case when nothing matches exactly.
        {"greeting", "Note", "NOTE/GREETING.txt"},
    };
    for (const auto& c : cases) {
        const auto found = findResource(platformTestResources(), c.name, c.type);
        ASSERT_TRUE(found.has_value()) << c.type << "/" << c.name;
        EXPECT_EQ(bytesOf(*found), sourceFile(c.file)) << c.type << "/" << c.name;
    }
    EXPECT_EQ(findResource(platformTestResources(), "ALL_BYTES", "BINARY")->size(), 512u);
    EXPECT_TRUE(findResource(platformTestResources(), "EMPTY", "TEXT")->empty());
}

TEST(ResourceBundle, MissingNameOrTypeFindsNothing) {
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"NOSUCH", "TEXT"},   {"GREETING", "BITMAP24"}, {"", "TEXT"},
                 {"GREETING", ""},     {"GREETIN", "TEXT"},      {"GREETINGS", "TEXT"},
                 {"ALL_BYTES", "TEXT"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(findResource(platformTestResources(), c.name, c.type).has_value())
            << c.type << "/" << c.name;
    }
    EXPECT_FALSE(findResource(ResourceBundle{}, "GREETING", "TEXT").has_value());
}

TEST(ModuleResources, LookupUsesTheInstalledBundleUntilItIsReplaced) {
    EXPECT_TRUE(moduleResources().entries.empty());
    EXPECT_FALSE(findModuleResource("GREETING", "TEXT").has_value());

    EXPECT_EQ(setModuleResources(&platformTestResources()), nullptr);
    const auto found = findModuleResource("GREETING", "TEXT");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(bytesOf(*found), sourceFile("TEXT/GREETING.txt"));

    EXPECT_EQ(setModuleResources(nullptr), &platformTestResources());
    EXPECT_FALSE(findModuleResource("GREETING", "TEXT").has_value());
}
