// The sizes the editor offers: the sides of a canvas sent to the paint program (Paint this
// view, render) and of the faces of a new panorama. The link checks what a peer writes
// against its own bounds, which these keep within.
#pragma once

inline constexpr int smallestOfferedCanvasSide = 9;
inline constexpr int largestOfferedCanvasSide = 19999;

inline constexpr int smallestOfferedFaceSide = 32;
inline constexpr int largestOfferedFaceSide = 2048;
