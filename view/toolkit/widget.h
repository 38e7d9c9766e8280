// The base of the control bar's widgets: a rectangle in window coordinates (lower-left
// origin, y upward) whose negative coordinates count from the far edge, and the flag that
// asks for it to be drawn in the next partial repaint.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"
#include "view/toolkit/pixel_transfer.h"

class Widget {
public:
    // The widget starts marked changed.
    Widget(IntPoint position, IntSize size) : position_(position), size_(size) {}
    virtual ~Widget() = default;

    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Draws the widget on target for a window of that size; force makes it take up again
    // what lies under it instead of reusing what it kept.
    virtual void draw(PixelTransfer& target, IntSize windowSize, bool force) = 0;

    // Whether the point lies in the half-open rectangle from the resolved position to
    // position + size.
    virtual bool hitTest(IntSize windowSize, IntPoint point) const;

    virtual void setSize(IntSize size) { size_ = size; }
    virtual IntSize size() const { return size_; }
    virtual void setPosition(IntPoint position) { position_ = position; }
    // The position as given, negative coordinates included.
    IntPoint position() const { return position_; }

    // The lower-left corner in the window: a negative x means x + window width - 1, a
    // negative y means y + window height - 1.
    virtual IntPoint resolvePosition(IntSize windowSize) const;

    virtual void setChanged(bool changed) { changed_ = changed; }
    virtual bool isChanged() const { return changed_; }

private:
    IntPoint position_;
    IntSize size_;
    bool changed_ = true;
};
