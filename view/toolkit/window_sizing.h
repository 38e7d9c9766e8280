// Between the size of the view area and the size of the window: a wanted view size brought
// within the smallest and largest view the window allows, either keeping its aspect (fit)
// or clamped axis by axis, then the window around it.
#pragma once

#include "view/toolkit/control_bar_metrics.h"
#include "view/toolkit/sized_window.h"

// The view size that the window sizing makes of a wanted one, before the window is put
// around it. Factors are single-precision and the products truncated, so a wanted 100 x 100
// with a smallest view width of 333 gives 332 x 332. A side of 0 or less takes the smallest
// size of its axis.
IntSize fittedViewSize(const ControlBarMetrics& metrics, IntSize wanted, bool fit);

// The outer window size for a wanted view size: the client area around the fitted view plus
// what the window's frame and menu bar add. The largest client area is the metrics' screen
// area less that frame and menu bar, so that the whole window fits on the screen.
IntSize windowSizeForView(const ControlBarMetrics& metrics, const SizedWindow& window,
                          IntSize wanted, bool fit);

// Resizes the window to that outer size, without moving it, when either side differs.
void applyWindowSize(SizedWindow& window, IntSize outerSize);

// The smallest outer size the window may be given: the window for a 128 x 128 view,
// clamped axis by axis.
IntSize minimumTrackingSize(const ControlBarMetrics& metrics, const SizedWindow& window);
