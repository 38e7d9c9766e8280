// Angle constants in single precision, as every angle of the program is held.
#pragma once

inline constexpr float pi = 3.1415927f;
inline constexpr float halfPi = 1.5707964f;
inline constexpr float twoPi = 6.2831855f;
inline constexpr float degreesToRadians = 0.017453292f;
inline constexpr float radiansToDegrees = 57.29578f;
