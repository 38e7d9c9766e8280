// Irradiance as nine spherical-harmonics coefficients (bands l = 0, 1, 2), after Ramamoorthi
// and Hanrahan, "An Efficient Representation for Irradiance Environment Maps" (SIGGRAPH
// 2001): the sky's radiance L is projected onto the real basis Y_lm (their equation 3, with
// the constants of their equation 10), then each band is scaled by the clamped cosine's
// coefficient Â_l (π, 2π/3, π/4; their equation 8), so that the irradiance towards a normal n
// is E(n) = Σ E_lm Y_lm(n). The order is E00, E1−1, E10, E11, E2−2, E2−1, E20, E21, E22, with
// Y1−1 ∝ y, Y10 ∝ z, Y11 ∝ x in the cube map's own directions (cube_maps/cube_directions.h,
// +Y up), as EXT_lights_image_based's irradianceCoefficients and Babylon.js take them.
#pragma once

#include "cube_maps/cube_directions.h"
#include "geometry/parallel_tasks.h"

#include <array>

using Harmonics9 = std::array<std::array<double, 3>, 9>;

// The nine real basis functions at a unit direction.
std::array<double, 9> harmonicsBasis(Direction unit);

// The radiance coefficients L_lm of the cube, each texel weighted by its solid angle; the
// rows are summed on up to `threads` threads, the same sums for every count.
Harmonics9 radianceHarmonics(const LinearCube& cube, unsigned threads = allThreads);

// The irradiance coefficients E_lm = Â_l L_lm.
Harmonics9 irradianceFromRadiance(const Harmonics9& radiance);

// The coefficients for the basis with the Condon–Shortley phase (−1)^m, which Babylon.js,
// EXT_lights_image_based's first reader, uses: Y1−1, Y11, Y2−1 and Y21 change sign, so their
// coefficients do (tests/cube_maps/babylon_light_test.cpp holds us to its own projection).
Harmonics9 withCondonShortleyPhase(const Harmonics9& coefficients);

// Σ c_lm Y_lm(n) for a unit direction.
std::array<double, 3> evaluateHarmonics(const Harmonics9& coefficients, Direction unit);
