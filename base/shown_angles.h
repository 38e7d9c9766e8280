// A view's angles as the user reads them: the heading as a clockwise compass angle, the pitch
// upwards, whole degrees.
#pragma once

#include <string>

// The heading shown for a view heading in radians (positive turns left): the nearest whole
// degree of the opposite angle, brought into 0 … 359, so a quarter turn left shows 270.
int shownHeadingDegrees(float heading);

// The pitch shown for a view pitch in radians: the nearest whole degree, halves rounded up.
int shownPitchDegrees(float pitch);

// "h=H° v=P°", UTF-8: how the editor's caption and the layers a paint program receives
// name a view.
std::string shownView(float heading, float pitch);
