// What the control bar's buttons and the view do, in the words of the tooltip that shows
// when the pointer rests on them.
#pragma once

#include "view/window/navigation_host.h"

// The tooltip of the part of the bar at a point (widget coordinates, y up) that hit is;
// none (nullptr) where nothing is. The position indicator's strips along the view's bottom
// and right edges have one of their own; scale is the bar's pixels per unit.
const char* controlToolTip(const ControlHit& hit, IntPoint point, int scale);

// The height of those strips in units: the indicator's markers.
inline constexpr int indicatorStrip = 13;
