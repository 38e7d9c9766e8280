#include "filter_host/property_list_reader.h"
#include "tests/plugins/encoded_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

std::vector<std::uint8_t> encodedList(std::size_t row) {
    return encodedPluginList(row);
}

// The offset of the data of the first property with this on-disk key ("dnik" for kind).
std::size_t dataOffset(const std::vector<std::uint8_t>& list, const char* reversedKey) {
    for (std::size_t at = 10; at + 16 <= list.size();) {
        const std::uint32_t length =
            list[at + 12] | list[at + 13] << 8 | list[at + 14] << 16 | list[at + 15] << 24;
        if (std::memcmp(&list[at + 4], reversedKey, 4) == 0) {
            return at + 16;
        }
        at += 16 + length;
    }
    ADD_FAILURE() << "no property " << reversedKey;
    return 0;
}

} // namespace

TEST(PropertyListReader, ReadsWhatEveryPluginCarries) {
    for (std::size_t row = 0; row < pluginValueTable.size(); ++row) {
        const PluginValues& values = pluginValueTable[row];
        SCOPED_TRACE(std::string(values.libraryName));
        const PropertyListReading reading = readPropertyList(encodedList(row));
        ASSERT_TRUE(reading.filter) << reading.error;
        EXPECT_EQ(reading.filter->menuName, values.menuName);
        EXPECT_EQ(reading.filter->category, "Halvoren");
        EXPECT_EQ(reading.filter->entryName, values.entryName);
        EXPECT_EQ(reading.filter->enableCondition, "in (PSHOP_ImageMode, RGBMode)");
        EXPECT_EQ(reading.filter->version, 0x00040000u);
        EXPECT_TRUE(hasImageMode(reading.filter->modes, rgbImageMode));
        EXPECT_TRUE(reading.filter->cases[0].supported());
        EXPECT_TRUE(reading.filter->cases[1].supported());
        for (std::size_t c = 2; c < filterCaseCount; ++c) {
            EXPECT_FALSE(reading.filter->cases[c].supported()) << "case " << c + 1;
        }
    }
}

TEST(PropertyListReader, RefusesDamagedOrForeignLists) {
    using List = std::vector<std::uint8_t>;
    const struct {
        const char* what;
        std::function<void(List&)> damage;
        const char* error;
    } cases[] = {
        {"cut inside the header", [](List& l) { l.resize(9); }, "truncated"},
        {"cut inside a property", [](List& l) { l.resize(l.size() - 20); }, "past the end"},
        {"signature word 2", [](List& l) { l[0] = 2; }, "unknown version"},
        {"list version 1", [](List& l) { l[2] = 1; }, "unknown version"},
        {"count beyond the bytes", [](List& l) { l[6] = 200; }, "counts more"},
        {"length beyond the end", [](List& l) { l[dataOffset(l, "eman") - 2] = 0x7f; },
         "past the end"},
        {"kind of another plug-in", [](List& l) { l[dataOffset(l, "dnik")] = 'X'; },
         "not a filter"},
        {"interface 5.0", [](List& l) { l[dataOffset(l, "srev") + 2] = 5; }, "version 5.0"},
        {"interface 4.1", [](List& l) { l[dataOffset(l, "srev")] = 1; }, "version 4.1"},
        {"name longer than its data", [](List& l) { l[dataOffset(l, "eman")] = 200; }, "damaged"},
        {"entry without its NUL",
         [](List& l) {
             const std::size_t at = dataOffset(l, "68xw");
             std::memset(&l[at], 'A', 12);
         },
         "damaged"},
        {"no entry property", [](List& l) { l[dataOffset(l, "68xw") - 12] = 'y'; },
         "no entry point"},
        {"no kind property", [](List& l) { l[dataOffset(l, "dnik") - 12] = 'z'; }, "what kind"},
        {"grey images only", [](List& l) { l[dataOffset(l, "edom")] = 0x40; }, "RGB"},
        {"flat images refused",
         [](List& l) {
             const std::size_t at = dataOffset(l, "icif");
             l[at] = l[at + 1] = 0;
         },
         "flat image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        List list = encodedList(0);
        c.damage(list);
        const PropertyListReading reading = readPropertyList(list);
        EXPECT_FALSE(reading.filter);
        EXPECT_NE(reading.error.find(c.error), std::string::npos) << reading.error;
    }
}

TEST(PropertyListReader, SkipsOtherVendorsAndReadsUnpaddedLengths) {
    std::vector<std::uint8_t> list = encodedList(4);
    // The category, 12 bytes padded, stored with its unpadded length of 1 + 8; and the
    // terminology given to another vendor.
    list[dataOffset(list, "mtsh") - 16] = 'Q';
    list[dataOffset(list, "gtac") - 4] = 9;
    const PropertyListReading reading = readPropertyList(list);
    ASSERT_TRUE(reading.filter) << reading.error;
    EXPECT_EQ(reading.filter->category, "Halvoren");
    EXPECT_EQ(reading.filter->entryName, "UpdateAndActivate");
}
