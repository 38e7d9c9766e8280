#include "editor/engine/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Variable {
    const char* name;
    const char* value; // null: must not be set
};

} // namespace

TEST(CommandLine, TokensAssignmentsAndQuotes) {
    const struct {
        const char* what;
        const char* line;
        int count;
        std::vector<std::string> stored; // room for two
        std::vector<Variable> variables;
    } cases[] = {
        {"assignment and a file",
         "halvoren HV_TEST_A=1 sky.ivr",
         1,
         {"sky.ivr"},
         {{"HV_TEST_A", "1"}}},
        {"quoted file with blanks",
         "halvoren \"my sky/box front.bmp\"",
         1,
         {"my sky/box front.bmp"},
         {}},
        {"quoted assignment loses its quotes",
         "halvoren \"HV_TEST_B=two words\" x",
         1,
         {"x"},
         {{"HV_TEST_B", "two words"}}},
        {"three files, two stored", "halvoren a.bmp b.bmp c.bmp", 3, {"a.bmp", "b.bmp"}, {}},
        {"quoted program name", "\"/opt/hal voren/halvoren\" \tfirst", 1, {"first"}, {}},
        {"unclosed program quote", "\"/opt/halvoren first second", 0, {}, {}},
        {"unclosed token quote runs to the end",
         "halvoren \"open ended name",
         1,
         {"open ended name"},
         {}},
        {"empty quoted argument", "halvoren \"\" next", 2, {"", "next"}, {}},
        {"value may hold =", "halvoren HV_TEST_C=a=b", 0, {}, {{"HV_TEST_C", "a=b"}}},
        {"empty value", "halvoren HV_TEST_D=", 0, {}, {{"HV_TEST_D", ""}}},
        {"no name is no assignment and no argument", "halvoren =5 f", 1, {"f"}, {}},
        {"control characters separate", "halvoren a\r\nb\x01", 2, {"a", "b"}, {}},
        {"bytes above 127 stay in a token",
         "halvoren \xc3\xa9t\xc3\xa9.bmp",
         1,
         {"\xc3\xa9t\xc3\xa9.bmp"},
         {}},
        {"program name only", "halvoren", 0, {}, {}},
        {"empty line", "", 0, {}, {}},
        {"quote ends a token, the rest is another", "halvoren \"a b\"c", 2, {"a b", "c"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"HV_TEST_A", "HV_TEST_B", "HV_TEST_C", "HV_TEST_D"}) {
            ::unsetenv(name);
        }
        std::array<std::string, 2> arguments{"untouched", "untouched"};
        EXPECT_EQ(applyCommandLine(c.line, arguments), c.count);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            EXPECT_EQ(arguments[i], i < c.stored.size() ? c.stored[i] : "untouched") << i;
        }
        for (const Variable& variable : c.variables) {
            const char* value = std::getenv(variable.name);
            ASSERT_NE(value, nullptr) << variable.name;
            EXPECT_STREQ(value, variable.value);
        }
    }
}

TEST(CommandLine, ArgumentVector) {
    ::unsetenv("HV_TEST_E");
    const char* argv[] = {"halvoren", "HV_TEST_E=on", "first file.bmp", "second", nullptr};
    std::array<std::string, 1> arguments;
    EXPECT_EQ(applyCommandLine(4, argv, arguments), 2);
    EXPECT_EQ(arguments[0], "first file.bmp");
    ASSERT_NE(std::getenv("HV_TEST_E"), nullptr);
    EXPECT_STREQ(std::getenv("HV_TEST_E"), "on");
    EXPECT_EQ(applyCommandLine(1, argv, arguments), 0);
    EXPECT_EQ(applyCommandLine(0, argv, {}), 0);
}

// The words of a serve command, as the window-less editor splits them.
TEST(CommandLine, QuotedWordsOfACommand) {
    const struct {
        const char* line;
        std::vector<std::string_view> words;
    } cases[] = {
        {"view 30 -10", {"view", "30", "-10"}},
        {"save \"my sky.png\" --to px-png", {"save", "my sky.png", "--to", "px-png"}},
        {" \tstatus\r", {"status"}},
        {"save \"open ended.png", {"save", "open ended.png"}},
        {"save \"\"", {"save", ""}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitQuotedWords(c.line), c.words) << c.line;
    }
}
