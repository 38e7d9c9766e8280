// A pixel position: column x, row y.
#pragma once

#include <cstdint>

struct IntPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};
