#include "cube_maps/image_based_light.h"

#include "cube_maps/texture_images.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

Direction normalised(Direction d) {
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / length, d.y / length, d.z / length};
}

Direction cross(Direction a, Direction b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The Hammersley point i of n: i / n and the radical inverse of i in base 2.
void hammersley(unsigned i, unsigned n, double& u, double& v) {
    u = (double(i) + 0.5) / double(n);
    std::uint32_t bits = i;
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    v = double(bits) * 0x1p-32;
}

// One GGX sample, all in the normal's frame (the normal along z): the reflected direction
// l = 2 (n·h) h − n of its half vector h, its weight n·l, and the sky's level of detail that
// covers its share of the lobe. The pdf of l is D(h) (n·h) / (4 (v·h)) = D(h) / 4 with v = n;
// the sample stands for the solid angle 1 / (N pdf), against the sky's texel's (Křivánek and
// Colbert's level, biased by one).
struct LobeSample {
    double x, y, z, weight, lod;
};

std::vector<LobeSample> lobeSamples(double alpha, int count, double texelAngle) {
    std::vector<LobeSample> samples;
    const double a2 = alpha * alpha;
    for (int i = 0; i < count; ++i) {
        double u, v;
        hammersley(unsigned(i), unsigned(count), u, v);
        // Inverting the GGX distribution's cumulative density in cos² θ (Walter et al. eq. 35).
        const double cos2 = (1.0 - v) / (1.0 + (a2 - 1.0) * v);
        const double cosTheta = std::sqrt(cos2);
        const double sinTheta = std::sqrt(1.0 - cos2);
        const double nl = 2.0 * cos2 - 1.0;
        if (nl <= 0.0) {
            continue; // below the surface
        }
        const double phi = 2.0 * pi * u;
        const double denominator = cos2 * (a2 - 1.0) + 1.0;
        const double pdf = a2 / (pi * denominator * denominator) / 4.0;
        const double sampleAngle = 1.0 / (double(count) * pdf);
        samples.push_back({2.0 * cosTheta * sinTheta * std::cos(phi),
                           2.0 * cosTheta * sinTheta * std::sin(phi), nl, nl,
                           std::max(0.0, 0.5 * std::log2(sampleAngle / texelAngle) + 1.0)});
    }
    return samples;
}

} // namespace

LinearCube prefilteredLevel(const CubeChain& sky, int side, double roughness, int sampleCount,
                            unsigned threads) {
    LinearCube level;
    for (LinearImage& face : level) {
        face = LinearImage({side, side});
    }
    const double texelAngle = 4.0 * pi / (6.0 * double(sky.side()) * double(sky.side()));
    const std::vector<LobeSample> samples =
        roughness > 0.0 ? lobeSamples(roughness * roughness, sampleCount, texelAngle)
                        : std::vector<LobeSample>{};
    // Unblurred, the level is read where its own texels cover the sky's.
    const double ownLod = std::log2(double(sky.side()) / double(side));
    runTasks(6 * side, threads, [&](int task) {
        const int face = task / side;
        const int y = task % side;
        for (int x = 0; x < side; ++x) {
            float* out = level[std::size_t(face)].texel(x, y);
            const Direction n = normalised(cubeDirection(face, (x + 0.5) / side, (y + 0.5) / side));
            out[3] = 1.0f;
            if (roughness <= 0.0) {
                sky.sample(n, ownLod, out);
                continue;
            }
            // A frame around the normal.
            const Direction up = std::fabs(n.z) < 0.999 ? Direction{0, 0, 1} : Direction{1, 0, 0};
            const Direction tx = normalised(cross(up, n));
            const Direction ty = cross(n, tx);
            double sum[3] = {0, 0, 0};
            double weight = 0;
            for (const LobeSample& s : samples) {
                const Direction l = {tx.x * s.x + ty.x * s.y + n.x * s.z,
                                     tx.y * s.x + ty.y * s.y + n.y * s.z,
                                     tx.z * s.x + ty.z * s.y + n.z * s.z};
                float rgb[3];
                sky.sample(l, s.lod, rgb);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += double(rgb[c]) * s.weight;
                }
                weight += s.weight;
            }
            for (int c = 0; c < 3; ++c) {
                out[c] = weight > 0.0 ? float(sum[c] / weight) : 0.0f;
            }
        }
    });
    return level;
}

double levelRoughness(int level, int levels) {
    return levels > 1 ? double(level) / double(levels - 1) : 0.0;
}

ImageBasedLightOutcome bakeImageBasedLight(LinearCube sky, const ImageBasedLightRequest& request) {
    ImageBasedLightOutcome outcome;
    for (const LinearImage& face : sky) {
        const IntSize size = face.size;
        if (size.width < 1 || size != IntSize{sky[0].size.width, sky[0].size.width} ||
            face.texels.size() != std::size_t(size.width) * std::size_t(size.height) * 4) {
            outcome.problem = "the sky's faces are not six squares of one side";
            return outcome;
        }
    }
    const int side = request.specularSide;
    if (side < 1 || side > maxTextureSide) {
        outcome.problem = "the specular side is 1 to " + std::to_string(maxTextureSide);
        return outcome;
    }
    const int full = fullMipLevelCount({side, side});
    if (request.levels < 1 || request.levels > full) {
        outcome.problem = "a specular side of " + std::to_string(side) + " has 1 to " +
                          std::to_string(full) + " levels";
        return outcome;
    }
    if (request.samples < 1 || request.samples > 65536) {
        outcome.problem = "the samples a texel are 1 to 65536";
        return outcome;
    }
    const unsigned threads = resolveThreadCount(request.threads);
    ImageBasedLight& light = outcome.light;
    light.irradiance = irradianceFromRadiance(radianceHarmonics(sky, threads));
    const CubeChain chain(std::move(sky), threads);
    for (int level = 0; level < request.levels; ++level) {
        const double roughness = levelRoughness(level, request.levels);
        light.roughness.push_back(roughness);
        light.specular.push_back(prefilteredLevel(chain, mipLevelSize({side, side}, level).width,
                                                  roughness, request.samples, threads));
        if (request.progress) {
            request.progress(level + 1, request.levels);
        }
    }
    return outcome;
}
