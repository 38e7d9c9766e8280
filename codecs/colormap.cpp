#include "codecs/colormap.h"

#include "base/fast_math.h"

#include <algorithm>
#include <limits>

namespace {

float chromaLength(int u, int v) {
    const int a = u - 127;
    const int b = v - 127;
    return fastSqrt(float(a * a + b * b));
}

std::uint8_t clampByte(std::int32_t value) {
    return std::uint8_t(std::clamp(value, 0, 255));
}

} // namespace

Colormap::Colormap(int count, const std::uint8_t* bgr) {
    count = std::clamp(count, 0, maxColours);
    colours_.resize(std::size_t(count));
    yuv_.resize(std::size_t(count));
    chroma_.resize(std::size_t(count));
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        colours_[i] = {bgr[3 * i], bgr[3 * i + 1], bgr[3 * i + 2]};
        yuv_[i] = yuv(colours_[i][0], colours_[i][1], colours_[i][2]);
        chroma_[i] = chromaLength(yuv_[i][1], yuv_[i][2]);
    }
    // Each cell maps to the entry nearest its centre.
    std::size_t cell = 0;
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            const int u = 8 * b + 4;
            for (int c = 0; c < 32; ++c) {
                const int v = 8 * c + 4;
                table_[cell++] = nearest(8 * a + 4, u, v, chromaLength(u, v));
            }
        }
    }
}

Bgr Colormap::entry(int index) const {
    if (index < 0 || index >= count()) {
        return {0, 0, 0};
    }
    return colours_[std::size_t(index)];
}

std::array<int, 3> Colormap::yuv(int blue, int green, int red) {
    const int y = (29 * blue + 150 * green + 77 * red) >> 8;
    const int u = ((blue - y + 226) * 144) >> 8;
    const int v = ((red - y + 178) * 183) >> 8;
    return {y, u, v};
}

std::uint8_t Colormap::mapPixel(const std::uint8_t* bgr) const {
    const auto [y, u, v] = yuv(bgr[0], bgr[1], bgr[2]);
    return table_[std::size_t(cellOf(y, u, v))];
}

std::uint8_t Colormap::mapPixelDithered(const std::uint8_t* bgr, const ColourError& carried,
                                        int strength, ColourError& error) const {
    const std::uint8_t blue = clampByte(bgr[0] + carried[0]);
    const std::uint8_t green = clampByte(bgr[1] + carried[1]);
    const std::uint8_t red = clampByte(bgr[2] + carried[2]);
    const auto [y, u, v] = yuv(blue, green, red);
    const std::uint8_t index = table_[std::size_t(cellOf(y, u, v))];
    if (y > strength) {
        error = {0, 0, 0};
    } else {
        const Bgr chosen = entry(index);
        error = {bgr[0] - chosen[0], bgr[1] - chosen[1], bgr[2] - chosen[2]};
    }
    return index;
}

std::uint8_t Colormap::nearestEntry(int y, int u, int v) const {
    return nearest(y, u, v, chromaLength(u, v));
}

std::uint8_t Colormap::nearest(int y, int u, int v, float queryChroma) const {
    const int a = u - 127;
    const int b = v - 127;
    // 64-bit sums: the angle term of two opposite, saturated chroma vectors comes close to
    // the 32-bit limit.
    std::int64_t best = std::numeric_limits<std::int32_t>::max();
    std::uint8_t bestIndex = 0;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const int c = yuv_[i][1] - 127;
        const int d = yuv_[i][2] - 127;
        const float me = chroma_[i];
        const std::int64_t h = std::int64_t(me * queryChroma - float(a * c + b * d)) / 2;
        const std::int64_t m = std::int64_t(me - queryChroma);
        const std::int64_t dy = y - yuv_[i][0];
        const std::int64_t distance = dy * dy + m * m + 2 * h * h;
        if (distance < best) {
            best = distance;
            bestIndex = std::uint8_t(i);
        }
    }
    return bestIndex;
}
