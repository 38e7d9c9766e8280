/*
 * Projects a cube's radiance onto nine basis functions, scales the result to irradiance and
 * evaluates it towards a direction. The functions share one coefficient order, that of
 * harmonicsBasis, and its signs. Coefficients that went through withCondonShortleyPhase are for
 * other readers and no longer fit evaluateHarmonics.
 */
#include "cube_maps/irradiance_harmonics.h"

#include <cmath>
#include <numbers>
#include <vector>

// The direction must have length 1, because the seventh function's constant −1 stands for −(x² +
// y² + z²). Towards +Z it gives 0.630784 and the third gives 0.488603; apart from the constant
// first, the rest are 0.
std::array<double, 9> harmonicsBasis(Direction d) {
    return {0.282095,
            0.488603 * d.y,
            0.488603 * d.z,
            0.488603 * d.x,
            1.092548 * d.x * d.y,
            1.092548 * d.y * d.z,
            0.315392 * (3.0 * d.z * d.z - 1.0),
            1.092548 * d.x * d.z,
            0.546274 * (d.x * d.x - d.y * d.y)};
}

Harmonics9 radianceHarmonics(const LinearCube& cube, unsigned threads) {
    // One sum a row, over the six faces, added up in order afterwards. A texel's solid angle
    // and distance from the centre are the same at its place on every face.
    const int side = cube[0].size.width;
    std::vector<Harmonics9> rows(static_cast<std::size_t>(side));
    runTasks(side, threads, [&](int y) {
        Harmonics9& sum = rows[std::size_t(y)];
        for (int x = 0; x < side; ++x) {
            const double weight = texelSolidAngle(side, x, y);
            const double a = 2.0 * (x + 0.5) / side - 1.0, b = 2.0 * (y + 0.5) / side - 1.0;
            // Before scaling, a cube direction has one coordinate of ±1 and the others ±a and ±b,
            // hence this length.
            const double inverseLength = 1.0 / std::sqrt(1.0 + a * a + b * b);
            for (int face = 0; face < 6; ++face) {
                const Direction d = cubeDirection(face, (x + 0.5) / side, (y + 0.5) / side);
                const auto basis =
                    harmonicsBasis({d.x * inverseLength, d.y * inverseLength, d.z * inverseLength});
                const float* texel = cube[std::size_t(face)].texel(x, y);
                for (std::size_t i = 0; i < 9; ++i) {
                    const double w = basis[i] * weight;
                    for (std::size_t c = 0; c < 3; ++c) {
                        sum[i][c] += w * double(texel[c]);
                    }
                }
            }
        }
    });
    Harmonics9 total{};
    for (const Harmonics9& row : rows) {
        for (std::size_t i = 0; i < 9; ++i) {
            for (std::size_t c = 0; c < 3; ++c) {
                total[i][c] += row[i][c];
            }
        }
    }
    return total;
}

Harmonics9 irradianceFromRadiance(const Harmonics9& radiance) {
    constexpr double pi = std::numbers::pi;
    // One factor a coefficient: one for l = 0, three for l = 1, five for l = 2. A sky of radiance
    // 1 has L00 = 0.282095 × 4π ≈ 3.545; times π and the basis's 0.282095 that is an irradiance of
    // π.
    constexpr std::array<double, 9> band = {pi,     2 * pi / 3, 2 * pi / 3, 2 * pi / 3, pi / 4,
                                            pi / 4, pi / 4,     pi / 4,     pi / 4};
    Harmonics9 result{};
    for (std::size_t i = 0; i < 9; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            result[i][c] = radiance[i][c] * band[i];
        }
    }
    return result;
}

Harmonics9 withCondonShortleyPhase(const Harmonics9& coefficients) {
    Harmonics9 result = coefficients;
    // These are the places with odd m. Applying the change twice restores the input.
    for (const std::size_t odd : {1, 3, 5, 7}) {
        for (double& value : result[odd]) {
            value = -value;
        }
    }
    return result;
}

std::array<double, 3> evaluateHarmonics(const Harmonics9& coefficients, Direction unit) {
    const auto basis = harmonicsBasis(unit);
    std::array<double, 3> value{};
    for (std::size_t i = 0; i < 9; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            value[c] += coefficients[i][c] * basis[i];
        }
    }
    return value;
}
