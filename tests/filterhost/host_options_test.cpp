#include "tools/filterhost/host_options.h"

#include <gtest/gtest.h>

#include <vector>

TEST(HostOptions, ReadsTheCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        std::string plugin, input, output;
        std::optional<int> answer;
        std::optional<double> abortAfter;
        bool about;
    } cases[] = {
        {{"Left.8bf", "in.bmp"}, "Left.8bf", "in.bmp", "in.bmp", {}, {}, false},
        {{"Left.8bf", "in.bmp", "out.tga"}, "Left.8bf", "in.bmp", "out.tga", {}, {}, false},
        {{"--answer", "1004", "--abort-after", "2.5", "L.8bf", "a.bmp"},
         "L.8bf",
         "a.bmp",
         "a.bmp",
         1004,
         2.5,
         false},
        {{"--about", "Activate.8bf"}, "Activate.8bf", "", "", {}, {}, true},
        {{"--", "-odd.8bf", "-in.bmp"}, "-odd.8bf", "-in.bmp", "-in.bmp", {}, {}, false},
    };
    for (const auto& c : cases) {
        const HostOptionsParsing parsing = parseHostOptions(c.arguments);
        ASSERT_TRUE(parsing.options) << parsing.error;
        EXPECT_EQ(parsing.options->plugin, c.plugin);
        EXPECT_EQ(parsing.options->input, c.input);
        EXPECT_EQ(parsing.options->output, c.output);
        EXPECT_EQ(parsing.options->answer, c.answer);
        EXPECT_EQ(parsing.options->abortAfter, c.abortAfter);
        EXPECT_EQ(parsing.options->about, c.about);
        EXPECT_FALSE(parsing.options->listFolder);
    }
}

TEST(HostOptions, BarePixelsTalkAndFiltersByName) {
    const struct {
        std::vector<std::string> arguments;
        std::string plugin, input, output;
        std::optional<std::string> filterName;
        std::optional<IntSize> rawSize;
        RawLayout layout;
        bool talk;
    } cases[] = {
        {{"--raw", "640x480", "--layout", "bgra", "--talk", "L.8bf", "in.raw", "out.raw"},
         "L.8bf",
         "in.raw",
         "out.raw",
         {},
         IntSize{640, 480},
         RawLayout::Bgra,
         true},
        {{"--raw", "2x3", "L.8bf", "in.raw"},
         "L.8bf",
         "in.raw",
         "in.raw",
         {},
         IntSize{2, 3},
         RawLayout::Rgb,
         false},
        {{"--filter", "Rotate Left", "in.bmp"},
         "",
         "in.bmp",
         "in.bmp",
         "Rotate Left",
         {},
         RawLayout::Rgb,
         false},
        {{"--filter", "Tilt Up", "--raw", "9x9", "a", "b"},
         "",
         "a",
         "b",
         "Tilt Up",
         IntSize{9, 9},
         RawLayout::Rgb,
         false},
    };
    for (const auto& c : cases) {
        const HostOptionsParsing parsing = parseHostOptions(c.arguments);
        ASSERT_TRUE(parsing.options) << parsing.error;
        EXPECT_EQ(parsing.options->plugin, c.plugin);
        EXPECT_EQ(parsing.options->input, c.input);
        EXPECT_EQ(parsing.options->output, c.output);
        EXPECT_EQ(parsing.options->filterName, c.filterName);
        EXPECT_EQ(parsing.options->rawSize, c.rawSize);
        EXPECT_EQ(parsing.options->rawLayout, c.layout);
        EXPECT_EQ(parsing.options->talk, c.talk);
    }
}

TEST(HostOptions, ListTakesAFolderAlone) {
    const std::vector<std::string> list = {"--list", "plug-ins"};
    const HostOptionsParsing parsing = parseHostOptions(list);
    ASSERT_TRUE(parsing.options);
    EXPECT_EQ(parsing.options->listFolder, "plug-ins");
}

TEST(HostOptions, RefusesWhatItCannotRun) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"Left.8bf"},
        {"Left.8bf", "a.bmp", "b.bmp", "c.bmp"},
        {"--answer", "1006", "Left.8bf", "a.bmp"},
        {"--answer"},
        {"--abort-after", "soon", "Left.8bf", "a.bmp"},
        {"--abort-after", "-1", "Left.8bf", "a.bmp"},
        {"--abort-after", "nan", "Left.8bf", "a.bmp"},
        {"--about", "Activate.8bf", "a.bmp"},
        {"--list", "dir", "Left.8bf"},
        {"--verbose", "Left.8bf", "a.bmp"},
        {"--raw", "0x5", "Left.8bf", "a.raw"},
        {"--raw", "5x5", "--layout", "argb", "Left.8bf", "a.raw"},
        {"--layout", "bgr", "Left.8bf", "a.raw"},
        {"--raw", "5x5", "--about", "Activate.8bf"},
        {"--filter", "Rotate Left"},
        {"--filter", "Rotate Left", "a.bmp", "b.bmp", "c.bmp"},
        {"--filter", "Launch Halvoren...", "--about", "a.bmp"},
        {"--list", "dir", "--talk"},
        {"--list", "dir", "--filter", "Rotate Left"},
    };
    for (const auto& arguments : cases) {
        const HostOptionsParsing parsing = parseHostOptions(arguments);
        EXPECT_FALSE(parsing.options) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_FALSE(parsing.error.empty());
    }
}
