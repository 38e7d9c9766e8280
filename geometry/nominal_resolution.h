// Nominal resolution: at the centre of the view one canvas pixel covers the angle of one
// face pixel. A face spans 90° with F pixels, so N canvas pixels span 2 × arctan(N / F) and
// an angle θ needs F × tan(θ / 2) pixels.
#pragma once

// The angle in radians that canvasPixels cover along an axis on which the face has
// facePixels, computed from the sizes in single precision.
float nominalAngle(int canvasPixels, int facePixels);

// The canvas pixels that cover angle (radians) at nominal resolution, truncated toward zero.
int nominalPixels(float angle, int facePixels);
