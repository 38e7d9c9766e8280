#include "cube_maps/rgba8_image.h"

#include <cstring>
#include <vector>

namespace {

// Calls put(target index, source pixel) for each texel of the picture stretched by nearest
// pixel to the size, top row first.
template <typename Put>
void stretchTopFirst(const FaceReader& picture, IntSize size, Put put) {
    std::vector<int> sourceColumns(std::size_t(size.width));
    for (int x = 0; x < size.width; ++x) {
        sourceColumns[std::size_t(x)] = int(std::int64_t(x) * picture.width() / size.width);
    }
    for (int y = 0; y < size.height; ++y) {
        // Our rows count from the bottom; the files' from the top.
        const int sourceRow =
            int(std::int64_t(size.height - 1 - y) * picture.height() / size.height);
        const std::size_t rowStart = std::size_t(y) * std::size_t(size.width);
        for (int x = 0; x < size.width; ++x) {
            put(rowStart + std::size_t(x), picture.pixel(sourceColumns[std::size_t(x)], sourceRow));
        }
    }
}

} // namespace

Rgba8Image rgbaTopFirst(const FaceReader& picture, IntSize size) {
    Rgba8Image image(size);
    stretchTopFirst(picture, size, [&](std::size_t texel, const std::uint8_t* in) {
        std::uint8_t* out = image.bytes.data() + 4 * texel;
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
    });
    return image;
}

LinearImage lightTopFirst(const FaceReader& picture, IntSize size) {
    LinearImage image(size);
    stretchTopFirst(picture, size, [&](std::size_t texel, const std::uint8_t* in) {
        float* out = image.texels.data() + 4 * texel;
        std::memcpy(out, in, 3 * sizeof(float));
        out[3] = 1.0f;
    });
    return image;
}
