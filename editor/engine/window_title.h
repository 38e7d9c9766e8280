// The main window's caption: the panorama's title, whether it changed, and the view as the
// user reads it: the heading as a clockwise compass angle, the pitch upwards, whole degrees.
#pragma once

#include <optional>
#include <string>

// The heading shown for a view heading in radians (positive turns left): the nearest whole
// degree of the opposite angle, brought into 0 … 359, so a quarter turn left shows 270.
int shownHeadingDegrees(float heading);

// The pitch shown for a view pitch in radians: the nearest whole degree, halves rounded up.
int shownPitchDegrees(float pitch);

// "<title> [h=H° v=P°] - Halvoren", or "<title> *  [h=H° v=P°] - Halvoren" when the
// panorama was modified; "Untitled" stands for a panorama without title. UTF-8.
std::string windowTitle(const std::optional<std::string>& documentTitle, bool modified,
                        float heading, float pitch);
