// What the window sizing needs of the window around the view: its outer size, what its
// frame and menu bar add to the client area, and a way to resize it in place. The Qt main
// window implements it; tests give fixed answers.
#pragma once

#include "base/int_size.h"

class SizedWindow {
public:
    virtual ~SizedWindow() = default;

    // The width and height the window takes up, frame and menu bar included.
    virtual IntSize outerSize() const = 0;
    // What the frame and the menu bar add to the client area, as the window system reports
    // it; 0 x 0 where it reports nothing (before the window is mapped, or offscreen).
    virtual IntSize decorationSize() const = 0;
    // Gives the window that outer size without moving it.
    virtual void resizeOuter(IntSize outerSize) = 0;
};
