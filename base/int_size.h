// Width and height of a picture in pixels.
#pragma once

#include <cstdint>

struct IntSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const IntSize&, const IntSize&) = default;
};
