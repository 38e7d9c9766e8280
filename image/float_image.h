// A picture of high dynamic range held whole in memory: red, green, blue 32-bit floats in
// linear light, rows packed, the bottom row first as in every face and BGRImage, so that the
// conversions address float and 8-bit pictures alike.
#pragma once

#include "base/int_size.h"

#include <cstddef>
#include <vector>

class FloatImage {
public:
    static constexpr int channels = 3;

    FloatImage() = default;
    // Every pixel black; throws std::bad_alloc when the memory cannot hold it.
    explicit FloatImage(IntSize size);

    IntSize size() const { return size_; }
    int width() const { return size_.width; }
    int height() const { return size_.height; }
    bool empty() const { return pixels_.empty(); }

    // Row y, counted from the bottom: width × 3 floats.
    float* row(int y) { return pixels_.data() + rowOffset(y); }
    const float* row(int y) const { return pixels_.data() + rowOffset(y); }
    float* pixel(int x, int y) { return row(y) + std::size_t(x) * channels; }
    const float* pixel(int x, int y) const { return row(y) + std::size_t(x) * channels; }

    // Turns a square picture a quarter turn in place, as BGRImage::rotateQuarter does.
    void rotateQuarter(bool counterClockwise);

private:
    std::size_t rowOffset(int y) const {
        return std::size_t(y) * std::size_t(size_.width) * channels;
    }

    IntSize size_;
    std::vector<float> pixels_;
};
