#include "platform/available_memory.h"

#include <gtest/gtest.h>

TEST(AvailableMemory, ParsesMemInfo) {
    constexpr std::uint64_t kB = 1024;
    const struct {
        const char* name;
        const char* text;
        std::optional<AvailableMemory> memory;
    } cases[] = {
        {"usual",
         "MemTotal:  2000 kB\nMemFree:  100 kB\nMemAvailable:  1500 kB\n"
         "SwapTotal: 900 kB\nSwapFree:  800 kB\n",
         AvailableMemory{1500 * kB, 800 * kB}},
        {"old kernel without MemAvailable", "MemTotal: 2000 kB\nMemFree:\t300 kB\nSwapFree: 0 kB",
         AvailableMemory{300 * kB, 0}},
        {"no swap line", "MemAvailable: 7 kB\n", AvailableMemory{7 * kB, 0}},
        {"a longer name is not the field", "MemAvailableX: 5 kB\nMemAvailable: 6 kB\n",
         AvailableMemory{6 * kB, 0}},
        {"nothing about memory", "Cached: 5 kB\n", std::nullopt},
        {"garbage value", "MemAvailable: lots\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<AvailableMemory> memory = parseMemInfo(c.text);
        ASSERT_EQ(memory.has_value(), c.memory.has_value()) << c.name;
        if (memory) {
            EXPECT_EQ(memory->physical, c.memory->physical) << c.name;
            EXPECT_EQ(memory->pageFile, c.memory->pageFile) << c.name;
        }
    }
}

TEST(AvailableMemory, ThisMachineHasSome) {
    const std::optional<AvailableMemory> memory = readAvailableMemory();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(memory->physical, 0u);
}
