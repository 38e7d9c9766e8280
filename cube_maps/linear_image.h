// A picture in linear light: four floats a texel (red, green, blue, alpha), top row first,
// rows packed. Mip levels are made and every float format is encoded from it.
#pragma once

#include "base/int_size.h"

#include <cstddef>
#include <vector>

struct LinearImage {
    IntSize size;
    std::vector<float> texels; // 4 × width × height

    LinearImage() = default;
    explicit LinearImage(IntSize imageSize)
        : size(imageSize),
          texels(std::size_t(imageSize.width) * std::size_t(imageSize.height) * 4) {}

    float* texel(int x, int y) {
        return texels.data() + (std::size_t(y) * std::size_t(size.width) + std::size_t(x)) * 4;
    }
    const float* texel(int x, int y) const {
        return texels.data() + (std::size_t(y) * std::size_t(size.width) + std::size_t(x)) * 4;
    }
};
