// The widgets of a window in order: the order they are drawn in and the order a point is
// tested against them. The list refers to its widgets; it does not own them.
#pragma once

#include "view/toolkit/widget.h"

#include <list>

class WidgetList {
public:
    // Appends the widget unless it is in the list already; true when it was appended.
    bool add(Widget* widget);
    // Takes the widget out of the list, if it is there.
    void remove(Widget* widget);
    void removeAll();

    // The first widget in list order that the point hits, or null.
    Widget* hitTest(IntSize windowSize, IntPoint point) const;

    // Draws every widget, in list order, that force or its changed flag asks for, and clears
    // every widget's changed flag, drawn or not.
    void drawAll(PixelTransfer& target, bool force, IntSize windowSize);

    const std::list<Widget*>& widgets() const { return widgets_; }

private:
    std::list<Widget*> widgets_;
};
