#include "cube_maps/rgba8_image.h"

#include <vector>

Rgba8Image rgbaTopFirst(const FaceReader& picture, IntSize size) {
    Rgba8Image image(size);
    std::vector<int> sourceColumns(std::size_t(size.width));
    for (int x = 0; x < size.width; ++x) {
        sourceColumns[std::size_t(x)] = int(std::int64_t(x) * picture.width() / size.width);
    }
    for (int y = 0; y < size.height; ++y) {
        // Our rows count from the bottom; the files' from the top.
        const int sourceRow =
            int(std::int64_t(size.height - 1 - y) * picture.height() / size.height);
        std::uint8_t* out = image.bytes.data() + std::size_t(y) * std::size_t(size.width) * 4;
        for (int x = 0; x < size.width; ++x) {
            const std::uint8_t* in = picture.pixel(sourceColumns[std::size_t(x)], sourceRow);
            out[4 * x] = in[2];
            out[4 * x + 1] = in[1];
            out[4 * x + 2] = in[0];
            out[4 * x + 3] = 255;
        }
    }
    return image;
}
