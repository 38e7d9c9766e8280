#include "codecs/palette_mapping.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::uint8_t> mapDirectly(const Colormap& colormap, IntSize size,
                                      const std::uint8_t* const* rows) {
    std::vector<std::uint8_t> indexes(std::size_t(size.width) * std::size_t(size.height));
    std::uint8_t* out = indexes.data();
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t* p = rows[y];
        for (int x = 0; x < size.width; ++x, p += 3) {
            *out++ = colormap.mapPixel(p);
        }
    }
    return indexes;
}

void addScaled(ColourError& to, const ColourError& error, int sixteenths) {
    for (std::size_t c = 0; c < 3; ++c) {
        to[c] += error[c] * sixteenths / 16;
    }
}

} // namespace

std::vector<std::uint8_t> mapToIndexes(const Colormap& colormap, IntSize size,
                                       const std::uint8_t* const* rows, int strength) {
    if (strength == 0) {
        return mapDirectly(colormap, size, rows);
    }
    std::vector<std::uint8_t> indexes(std::size_t(size.width) * std::size_t(size.height));
    std::uint8_t* out = indexes.data();
    // Carried error for columns −1 … width of the current and the next row.
    std::vector<ColourError> current(std::size_t(size.width) + 2, ColourError{});
    std::vector<ColourError> next(current.size(), ColourError{});
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t* p = rows[y];
        for (std::size_t x = 1; x <= std::size_t(size.width); ++x, p += 3) {
            ColourError e{};
            *out++ = colormap.mapPixelDithered(p, current[x], strength, e);
            for (std::size_t c = 0; c < 3; ++c) {
                // Truncating divisions; the right neighbour takes what the others leave.
                current[x + 1][c] += e[c] - e[c] / 16 - 3 * e[c] / 16 - 5 * e[c] / 16;
            }
            addScaled(next[x - 1], e, 3);
            addScaled(next[x], e, 5);
            addScaled(next[x + 1], e, 1);
        }
        std::swap(current, next);
        std::fill(next.begin(), next.end(), ColourError{});
    }
    return indexes;
}
