#include "view/window/turn_rates.h"

#include <gtest/gtest.h>

TEST(DragRates, GrowWithTheSquareBeyondTheDragDistanceUpToTheCap) {
    const struct {
        const char* name;
        int offset;
        float maxRate;
        float rate;
    } cases[] = {
        {"still", 0, 1.0f, 0.0f},
        {"at the drag distance", 10, 1.0f, 0.0f},
        {"at the drag distance, other side", -10, 1.0f, 0.0f},
        {"one pixel beyond", 11, 1.0f, -0.000025f},
        {"100 beyond to the right", 110, 1.0f, -0.25f},
        {"100 beyond to the left", -110, 1.0f, 0.25f},
        {"200 beyond: full speed", 210, 1.0f, -1.0f},
        {"300 beyond: no faster", 310, 1.0f, -1.0f},
        {"300 beyond to the left", -310, 1.0f, 1.0f},
        {"pitch 100 beyond", 110, 0.5f, -0.125f},
        {"pitch 300 beyond", -310, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(dragAxisRate(c.offset, 10, c.maxRate), c.rate) << c.name;
    }
}

TEST(DragRates, PointerRightAndBelowTurnsRightAndDown) {
    // Widget coordinates: y grows upward, so below the press point is a smaller y.
    const TurnRates rates = dragRates({100, 100}, {410, -10}, {10, 10});
    EXPECT_FLOAT_EQ(rates.heading, -1.0f);
    EXPECT_FLOAT_EQ(rates.pitch, -0.125f);
    const TurnRates back = dragRates({100, 100}, {0, 150}, {10, 4});
    EXPECT_GT(back.heading, 0.0f);
    EXPECT_GT(back.pitch, 0.0f);
    // Each axis has its own drag distance.
    EXPECT_EQ(dragRates({0, 0}, {3, -5}, {4, 4}), (TurnRates{0.0f, -0.0000125f}));
}
