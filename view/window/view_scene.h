// The view window's picture without Qt: the background tiled from the lower-left corner, the
// control bar's widgets, and in the view area the document's view with the position
// indicator over it. It draws through a PixelTransfer, so the window draws it with GL and a
// test or a benchmark in memory or offscreen. Full repaints draw everything; partial ones
// draw only the widgets marked changed, on top of the previous frame.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"
#include "view/toolkit/image_widget.h"
#include "view/toolkit/pixel_transfer.h"
#include "view/toolkit/tick_widget.h"
#include "view/toolkit/widget_list.h"
#include "view/window/navigation_host.h"
#include "view/window/view_frame.h"

#include <memory>

class ViewScene {
public:
    ViewScene();
    ~ViewScene();

    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;

    ViewFrame& frame() { return frame_; }
    const ViewFrame& frame() const { return frame_; }

    // Places the widgets for a client area of that size.
    void layout(IntSize clientSize);
    IntSize clientSize() const { return clientSize_; }
    // The view area in widget coordinates.
    IntPoint viewPosition() const;
    IntSize viewSize() const;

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

    // The widget under a point, with its rectangle.
    ControlHit hitTest(IntPoint point) const;

private:
    IntSize clientSize_;
    ViewFrame frame_;
    WidgetList widgets_;
    std::unique_ptr<ImageWidget> view_;
    std::unique_ptr<TickWidget> indicator_;
    std::unique_ptr<RawImage> background_;
};
