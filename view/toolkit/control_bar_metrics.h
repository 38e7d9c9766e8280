// The sizes around the view area: fixed margins and bevels, and the rows and columns that
// the button pictures give. The client area holds, from bottom to top, the arrow row, the
// view, the button gap, the button row and the top margin; from left to right the left
// margin, the view and the arrow column.
#pragma once

#include "base/int_size.h"

namespace controlBarLayout {
inline constexpr int outerBevelWidth = 6;
inline constexpr int outerBevelHeight = 6;
inline constexpr int viewBevelWidth = 6;
inline constexpr int viewBevelHeight = 6;
// Left edge of the view area and of the first menu button.
inline constexpr int leftMargin = outerBevelWidth + viewBevelWidth + 35;
// Space above the menu button row.
inline constexpr int topMargin = outerBevelWidth + 5;
// Space between the view area and the menu button row.
inline constexpr int buttonGap = viewBevelHeight + 5;
// The part of the minimum client height that no picture gives.
inline constexpr int fixedMinimumHeight =
    topMargin + buttonGap + viewBevelHeight + outerBevelHeight + 12;
} // namespace controlBarLayout

// The sizes are pixels at a pixel ratio of 1; a bar built for a higher ratio (the screen's
// pixels per unit) multiplies them by its scale.
struct ControlBarMetrics {
    // The screen's pixels per unit the bar was built for: 1, 2 or 3.
    int scale = 1;
    // Height of the File button's picture.
    int buttonRowHeight = 0;
    // Height of the left arrow's picture with the bevels below it and 2 pixels.
    int arrowRowHeight = 0;
    // Width of the up arrow's picture with the bevels beside it and 2 pixels.
    int arrowColumnWidth = 0;
    IntSize minimumClient;
    // The screen's area available to a window when the bar was built: the largest client
    // area of a window without frame or menu bar (the window sizing takes those off).
    IntSize maximumClient;

    // The view area of a client area of that size, and the client area around a view.
    IntSize viewSizeForClient(IntSize client) const;
    IntSize clientSizeForView(IntSize view) const;
    IntSize minimumView() const { return viewSizeForClient(minimumClient); }
    IntSize maximumView() const { return viewSizeForClient(maximumClient); }
};
