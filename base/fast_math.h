// Table-driven arctangent and square root for the sphere and cylinder conversions and the
// colour matcher, where exact transcendental functions per pixel would dominate the time.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int atanTableEntries = 512;
inline constexpr double atanTableScale = 512.0;

// atanTable[i] = arctan(i / 512), i = 0 … 512.
extern const std::array<double, atanTableEntries + 1> atanTable;
// Top 7 mantissa bits of √(1 + i/128) (first half) and √(2 (1 + i/128)) (second half).
extern const std::array<std::int16_t, 256> sqrtTable;

// Arctangent in radians: exact outside (−1, 1), interpolated from the table inside.
double fastAtan(double x);

// Square root of x ≥ 0 with 7 significant mantissa bits (relative error up to about 1.2 %).
float fastSqrt(float x);
