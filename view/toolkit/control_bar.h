// The control bar around the view: a raised frame round the client area, the File, Paint
// and Help buttons and the logo along the top, the turning arrows and the compass under the
// view, the tilting arrows and the horizon button beside it, a sunken frame round the view,
// the view itself and the position indicator over it. The bar is built from the module's
// "TARGA32" pictures on first need, places its widgets for a client size, and gives the
// sizes between view and window that follow from its pictures.
#pragma once

#include "image/raw_image.h"
#include "view/toolkit/bevel_widget.h"
#include "view/toolkit/control_bar_metrics.h"
#include "view/toolkit/image_widget.h"
#include "view/toolkit/push_button.h"
#include "view/toolkit/sized_window.h"
#include "view/toolkit/tick_widget.h"
#include "view/toolkit/widget_list.h"

#include <functional>
#include <memory>

class ControlBar {
public:
    // fullScreenClientSize answers the largest client area of the screen the window is on;
    // it is asked once, when the bar is built.
    explicit ControlBar(std::function<IntSize()> fullScreenClientSize);
    ~ControlBar();

    ControlBar(const ControlBar&) = delete;
    ControlBar& operator=(const ControlBar&) = delete;

    // The screen's pixels per unit (1, 2 or 3): the pictures drawn for it, the margins and
    // bevels that many times as wide. A bar built for another scale is built again; its
    // layout is the caller's to do again.
    void setScale(int scale);
    int scale() const { return scale_; }

    // Builds the widgets, their list, the metrics and the background picture, once; every
    // operation below builds the bar first when it has not been built.
    void buildControlBar();
    bool isBuilt() const { return fileButton_ != nullptr; }

    // Places and sizes the widgets for a client area of that size.
    void layoutControlBar(IntSize clientSize);

    // The view area of a client area of that size.
    IntSize viewSizeForClient(IntSize clientSize);
    // The outer window size for a wanted view size, fitted (aspect kept) or clamped per axis.
    IntSize windowSizeForView(const SizedWindow& window, IntSize wantedView, bool fit);
    // Resizes the window in place to that outer size when it differs.
    void applyWindowSize(SizedWindow& window, IntSize outerSize);
    // The window's minimum tracking size: the window for a 128 x 128 view, per axis.
    IntSize minimumTrackingSize(const SizedWindow& window);

    const ControlBarMetrics& metrics();
    // The widgets in drawing and hit-test order.
    WidgetList& widgets();
    // The picture the window's background is tiled with ("BACKGROUND", "BITMAP24").
    const RawImage& background();

    BevelWidget& outerFrame();
    PushButton& fileButton();
    PushButton& paintButton();
    PushButton& helpButton();
    PushButton& leftArrow();
    PushButton& rightArrow();
    PushButton& compass();
    PushButton& upArrow();
    PushButton& horizon();
    PushButton& downArrow();
    PushButton& logo();
    BevelWidget& viewFrame();
    ImageWidget& view();
    TickWidget& positionIndicator();

private:
    void ensureBuilt();

    std::function<IntSize()> fullScreenClientSize_;
    int scale_ = 1;
    ControlBarMetrics metrics_;
    WidgetList list_;
    std::unique_ptr<BevelWidget> outerFrame_;
    std::unique_ptr<PushButton> fileButton_;
    std::unique_ptr<PushButton> paintButton_;
    std::unique_ptr<PushButton> helpButton_;
    std::unique_ptr<PushButton> leftArrow_;
    std::unique_ptr<PushButton> rightArrow_;
    std::unique_ptr<PushButton> compass_;
    std::unique_ptr<PushButton> upArrow_;
    std::unique_ptr<PushButton> horizon_;
    std::unique_ptr<PushButton> downArrow_;
    std::unique_ptr<PushButton> logo_;
    std::unique_ptr<BevelWidget> viewFrame_;
    std::unique_ptr<ImageWidget> view_;
    std::unique_ptr<TickWidget> positionIndicator_;
    std::unique_ptr<RawImage> background_;
};
