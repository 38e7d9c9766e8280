#include "tests/plugins/encoded_lists.h"

#include <gtest/gtest.h>

#include <string>

// The list of HalvorenLeft byte for byte: header, then vendor, key, id, padded length and
// data of each property; four-character codes read backwards.
TEST(PropertyList, EncodesThePublishedLayout) {
    using namespace std::string_literals;
    const std::string expected =
        "\x01\x00"s
        "\x00\x00\x00\x00"s
        "\x09\x00\x00\x00"s
        "MIB8dnik\0\0\0\0\x04\0\0\0"s
        "MFB8"s
        "MIB8eman\0\0\0\0\x10\0\0\0"s
        "\x0bRotate Left\0\0\0\0"s
        "MIB8gtac\0\0\0\0\x0c\0\0\0"s
        "\x08Halvoren\0\0\0"s
        "MIB8srev\0\0\0\0\x04\0\0\0"s
        "\0\0\x04\0"s
        "MIB868xw\0\0\0\0\x0c\0\0\0"s
        "ShiftLeft\0\0\0"s
        "MIB8mtsh\0\0\0\0\x2c\0\0\0"s
        "\0\0\0\0"
        "1Kqz"
        "1Kqz"
        "\x80\x3e"s
        "Ortlan Rotate Left Halvoren\0\0\0"s
        "MIB8edom\0\0\0\0\x04\0\0\0"s
        "\x10\0\0\0"s
        "MIB8lbne\0\0\0\0\x20\0\0\0"s
        "in (PSHOP_ImageMode, RGBMode)\0\0\0"s
        "MIB8icif\0\0\0\0\x1c\0\0\0"s
        "\x01\x01\x0b\0\x01\x01\x0b\0\0\0\x0f\0\0\0\x07\0\0\0\x0f\0\0\0\x07\0\0\0\x0f\0"s;
    const std::vector<std::uint8_t>& list = encodedPluginList(0);
    EXPECT_EQ(std::string(list.begin(), list.end()), expected);
}

TEST(PropertyList, PadsEveryPropertyToFourBytes) {
    for (std::size_t row = 0; row < pluginValueTable.size(); ++row) {
        const std::vector<std::uint8_t>& list = encodedPluginList(row);
        std::size_t at = 10;
        for (int property = 0; property < 9; ++property) {
            ASSERT_LE(at + 16, list.size());
            const std::size_t length = list[at + 12] | list[at + 13] << 8;
            EXPECT_EQ(length % 4, 0u) << "row " << row << " property " << property;
            at += 16 + length;
        }
        EXPECT_EQ(at, list.size());
    }
}
