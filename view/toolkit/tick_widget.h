// The position indicator over the view: a marker on the bottom edge for the heading and one
// on the right edge for the pitch, each a black-bordered white triangle pointing at its
// edge. Values run from -1 (left, bottom) to 1 (right, top); outside that nothing is drawn.
#pragma once

#include "view/toolkit/widget.h"

class TickWidget : public Widget {
public:
    TickWidget(IntPoint position, IntSize size) : Widget(position, size) {}

    void draw(PixelTransfer& target, IntSize windowSize, bool force) override;

    virtual void setValues(float horizontal, float vertical);
    // The markers that many times as large, for a screen of that many pixels per unit.
    void setScale(int scale) { scale_ = float(scale); }
    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }

    // Where the markers' tips lie in the widget: ex along the bottom edge, ey up the right
    // edge.
    float markerX() const;
    float markerY() const;

private:
    float horizontal_ = 0;
    float vertical_ = 0;
    float scale_ = 1;
};
