// Rounding to the nearest integer with ties to even, as the processor's default rounding
// mode does it, without a call into the maths library (std::nearbyint is one on the baseline
// x86-64 target). Adding and removing 1.5 × 2^52 leaves the integer that the addition rounded
// to; valid for |x| < 2^51.
#pragma once

inline double roundToEven(double x) {
    constexpr double shifter = 6755399441055744.0; // 1.5 × 2^52
    return (x + shifter) - shifter;
}
