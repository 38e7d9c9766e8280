// The view window's picture without Qt: the background tiled from the lower-left corner, the
// control bar's widgets, and in the view area the document's view with the position
// indicator over it. It draws through a PixelTransfer, so the window draws it with GL and a
// test or a benchmark in memory or offscreen. Full repaints draw everything; partial ones
// draw only the widgets marked changed, on top of the previous frame.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"
#include "view/toolkit/control_bar.h"
#include "view/toolkit/pixel_transfer.h"
#include "view/window/navigation_host.h"
#include "view/window/view_frame.h"

#include <functional>

class ViewScene {
public:
    // fullScreenClientSize answers the largest client area of the screen, asked once when
    // the control bar is built.
    explicit ViewScene(std::function<IntSize()> fullScreenClientSize);

    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;

    ViewFrame& frame() { return frame_; }
    const ViewFrame& frame() const { return frame_; }
    // The control bar with the sizes between view and window.
    ControlBar& controlBar() { return bar_; }

    // Places the widgets for a client area of that size.
    void layout(IntSize clientSize);
    IntSize clientSize() const { return clientSize_; }
    // The view area in widget coordinates.
    IntPoint viewPosition() const { return viewPosition_; }
    IntSize viewSize() const { return viewSize_; }

    // Draws the background over the whole client area, tiled from its lower-left corner and
    // cut off at the far edges; nothing without a background picture.
    void clearWindow(PixelTransfer& target);
    // Composes one frame on target: nothing while a resize settles; otherwise the view
    // rendered again where needed and the widgets drawn (all with full, else the changed).
    // True when the frame was drawn.
    bool drawFrame(PixelTransfer& target, bool full, float heading, float pitch);

    // The view and the position indicator must be drawn again.
    void markViewChanged();
    // The control bar's outer frame must be drawn again.
    void markFrameChanged();
    // Gives a button a look; it is drawn in the next partial repaint.
    void setButtonLook(ControlRole button, ButtonLook look);
    ButtonLook buttonLook(ControlRole button);

    // The widget under a point, with its rectangle.
    ControlHit hitTest(IntPoint point);
    // The rectangle of a part of the control bar in widget coordinates.
    ControlHit place(ControlRole role);

private:
    Widget* widgetOf(ControlRole role);
    PushButton* buttonOf(ControlRole role);

    ControlBar bar_;
    IntSize clientSize_;
    IntPoint viewPosition_;
    IntSize viewSize_;
    ViewFrame frame_;
};
