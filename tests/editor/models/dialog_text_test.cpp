#include "editor/models/dialog_text.h"

#include <gtest/gtest.h>

#include <climits>

TEST(LeadingInteger, ReadsAsAtoiDoes) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"333", 333},
        {"  42", 42},
        {"-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"1024 x 768", 1024},
        {"x 12", 0},
        {"", 0},
        {"-", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        // Only the first 20 characters count.
        {"                   7", 7},
        {"                    7", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(FormatText, FormatsLikePrintf) {
    EXPECT_EQ(formatText("%d x %d x 6  =", 1024, 768), "1024 x 768 x 6  =");
    EXPECT_EQ(formatText("%.1f MB", cubeMegabytes(1024, 1024)), "18.0 MB");
    EXPECT_EQ(formatText("%s", ""), "");
    const std::string longText(300, 'a');
    EXPECT_EQ(formatText("%s", longText.c_str()), longText);
}
