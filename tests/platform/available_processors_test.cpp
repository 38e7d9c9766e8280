/*
 * Checks how many processors the program believes it may use, first from the text of a control
 * group's quota and period, then from the affinity mask of the running test.
 */
#include "platform/available_processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>

TEST(AvailableProcessors, ParsesTheQuotaOfAControlGroup) {
    // The quota is divided by the period and rounded up: 150000 / 100000 is 1.5 and gives 2.
    // Unlimited, zero, negative or malformed text gives no value.
    const struct {
        const char* text;
        std::optional<unsigned> processors;
    } cases[] = {
        {"200000 100000", 2u},        {"150000 100000", 2u},      {"50000 100000", 1u},
        {"max 100000", std::nullopt}, {"0 100000", std::nullopt}, {"100000 0", std::nullopt},
        {"100000", std::nullopt},     {"", std::nullopt},         {"-1 100000", std::nullopt},
        {"12x 100000", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseCpuMax(c.text), c.processors) << '"' << c.text << '"';
    }
}

TEST(AvailableProcessors, FollowTheAffinityMask) {
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) {
        GTEST_SKIP() << "this machine lets the test run on one processor only";
    }
    // The first processor of the mask alone, then the mask restored.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned pinned = availableProcessors();
    // The full mask returns before the pinned count is judged, so a wrong count leaves later tests
    // unpinned.
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_LE(availableProcessors(), unsigned(CPU_COUNT(&all)));
    EXPECT_GE(availableProcessors(), 1u);
}
