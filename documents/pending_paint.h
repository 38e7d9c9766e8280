// Paint received from the paint program but not yet projected onto the faces reaches them
// before the document is written: the document's paint-back runs first.
#pragma once

#include "geometry/six_image.h"

// Runs the paint-back when the document is a PaintedSixImage; nothing otherwise.
void applyPendingPaint(SixImage& document);
