#include "cube_maps/mip_chain.h"

#include "geometry/parallel_tasks.h"

#include <algorithm>
#include <cstdint>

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

} // namespace

LinearImage nextMipLevel(const LinearImage& level, unsigned threads) {
    const IntSize size = level.size;
    const IntSize smaller = {std::max(1, size.width / 2), std::max(1, size.height / 2)};
    const std::vector<Footprint> across = footprints(size.width, smaller.width);
    const std::vector<Footprint> down = footprints(size.height, smaller.height);

    // Rows first: every source row narrowed, then the narrowed rows averaged down.
    LinearImage narrowed({smaller.width, size.height});
    runTasks(size.height, threads, [&](int y) {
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
    runTasks(smaller.height, threads, [&](int y) {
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

std::vector<LinearImage> buildMipChain(LinearImage base, int levelCount, unsigned threads) {
    std::vector<LinearImage> chain;
    chain.reserve(std::size_t(std::max(levelCount, 1)));
    chain.push_back(std::move(base));
    for (int level = 1; level < levelCount; ++level) {
        chain.push_back(nextMipLevel(chain.back(), threads));
    }
    return chain;
}
