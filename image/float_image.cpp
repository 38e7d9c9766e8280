#include "image/float_image.h"

#include "image/quarter_turn.h"

#include <cstdint>

FloatImage::FloatImage(IntSize size)
    : size_(size.width > 0 && size.height > 0 ? size : IntSize{}),
      pixels_(std::size_t(size_.width) * std::size_t(size_.height) * channels, 0.0f) {}

void FloatImage::rotateQuarter(bool counterClockwise) {
    turnSquareQuarter(
        width(), channels * sizeof(float),
        [this](int column, int row) { return reinterpret_cast<std::uint8_t*>(pixel(column, row)); },
        counterClockwise);
}
