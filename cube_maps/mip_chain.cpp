#include "cube_maps/mip_chain.h"

#include "cube_maps/texel_encoding.h"
#include "geometry/parallel_tasks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

// The source texels one destination texel covers along one axis, and their weights.
struct Footprint {
    int first = 0;
    std::vector<float> weights;
};

// Destination texel i of d covers [i × s / d, (i + 1) × s / d) of the s source texels;
// counted in units of 1 / d, source texel j spans [j × d, (j + 1) × d).
std::vector<Footprint> footprints(int source, int destination) {
    auto result = std::vector<Footprint>(std::size_t(destination));
    const std::int64_t s = source;
    const std::int64_t d = destination;
    for (std::int64_t i = 0; i < d; ++i) {
        const std::int64_t begin = i * s;
        const std::int64_t end = (i + 1) * s;
        Footprint& footprint = result[std::size_t(i)];
        footprint.first = int(begin / d);
        for (std::int64_t j = begin / d; j * d < end; ++j) {
            const std::int64_t covered = std::min(end, (j + 1) * d) - std::max(begin, j * d);
            footprint.weights.push_back(float(double(covered) / double(s)));
        }
    }
    return result;
}

// Rows of a level below, on up to `threads` threads, a task at least 64K texels of it, so
// that small levels stay on the calling thread.
void inRowBands(IntSize size, unsigned threads, const std::function<void(int y)>& row) {
    const int rowsPerBand = std::max(1, int((std::int64_t(1) << 16) / std::max(1, size.width)));
    const int bands = (size.height + rowsPerBand - 1) / rowsPerBand;
    runTasks(bands, threads, [&](int band) {
        for (int y = band * rowsPerBand; y < std::min(size.height, (band + 1) * rowsPerBand); ++y) {
            row(y);
        }
    });
}

// Both sides even: each texel the mean of two by two, in one pass, as the two passes below
// add them (half of each column pair, then half of each row pair); value(x, y, c) is the
// source's channel c at (x, y).
template <typename Value>
LinearImage halvedLevel(IntSize size, unsigned threads, const Value& value) {
    LinearImage result({size.width / 2, size.height / 2});
    inRowBands(result.size, threads, [&](int y) {
        float* out = result.texel(0, y);
        for (int x = 0; x < result.size.width; ++x, out += 4) {
            for (int c = 0; c < 4; ++c) {
                // Added to 0 first, as the passes do, so that the sums match to the bit.
                const float upper =
                    0.0f + 0.5f * value(2 * x, 2 * y, c) + 0.5f * value(2 * x + 1, 2 * y, c);
                const float lower = 0.0f + 0.5f * value(2 * x, 2 * y + 1, c) +
                                    0.5f * value(2 * x + 1, 2 * y + 1, c);
                out[c] = 0.0f + 0.5f * upper + 0.5f * lower;
            }
        }
    });
    return result;
}

} // namespace

LinearImage nextMipLevel(const LinearImage& level, unsigned threads) {
    const IntSize size = level.size;
    if (size.width % 2 == 0 && size.height % 2 == 0) {
        return halvedLevel(size, threads,
                           [&](int x, int y, int c) { return level.texel(x, y)[c]; });
    }
    const IntSize smaller = {std::max(1, size.width / 2), std::max(1, size.height / 2)};
    const std::vector<Footprint> across = footprints(size.width, smaller.width);
    const std::vector<Footprint> down = footprints(size.height, smaller.height);

    // Rows first: every source row narrowed, then the narrowed rows averaged down.
    LinearImage narrowed({smaller.width, size.height});
    inRowBands({smaller.width, size.height}, threads, [&](int y) {
        for (int x = 0; x < smaller.width; ++x) {
            const Footprint& footprint = across[std::size_t(x)];
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < footprint.weights.size(); ++k) {
                const float* texel = level.texel(footprint.first + int(k), y);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += footprint.weights[k] * texel[c];
                }
            }
            std::copy(sum, sum + 4, narrowed.texel(x, y));
        }
    });
    LinearImage result(smaller);
    inRowBands(smaller, threads, [&](int y) {
        const Footprint& footprint = down[std::size_t(y)];
        float* out = result.texel(0, y);
        for (std::size_t k = 0; k < footprint.weights.size(); ++k) {
            const float* row = narrowed.texel(0, footprint.first + int(k));
            const float weight = footprint.weights[k];
            for (int i = 0; i < smaller.width * 4; ++i) {
                out[i] += weight * row[i];
            }
        }
    });
    return result;
}

LinearImage nextMipLevel(const Rgba8Image& level, unsigned threads) {
    const IntSize size = level.size;
    if (size.width % 2 != 0 || size.height % 2 != 0) {
        return nextMipLevel(linearFromSrgb8(level, threads), threads);
    }
    // Each channel's value of each byte: colour through the sRGB curve, alpha as it stands.
    std::array<std::array<float, 256>, 4> values{};
    for (std::size_t i = 0; i < 256; ++i) {
        values[0][i] = values[1][i] = values[2][i] = srgbToLinear(std::uint8_t(i));
        values[3][i] = float(i) / 255.0f;
    }
    const std::size_t row = std::size_t(size.width) * 4;
    const std::uint8_t* bytes = level.bytes.data();
    return halvedLevel(size, threads, [&](int x, int y, int c) {
        return values[std::size_t(c)]
                     [bytes[std::size_t(y) * row + std::size_t(x) * 4 + std::size_t(c)]];
    });
}

std::vector<LinearImage> buildMipChain(LinearImage base, int levelCount, unsigned threads) {
    std::vector<LinearImage> chain;
    chain.reserve(std::size_t(std::max(levelCount, 1)));
    chain.push_back(std::move(base));
    for (int level = 1; level < levelCount; ++level) {
        chain.push_back(nextMipLevel(chain.back(), threads));
    }
    return chain;
}
