#include "view/toolkit/widget_list.h"

#include <algorithm>

bool WidgetList::add(Widget* widget) {
    if (widget == nullptr || std::ranges::find(widgets_, widget) != widgets_.end()) {
        return false;
    }
    widgets_.push_back(widget);
    return true;
}

void WidgetList::remove(Widget* widget) {
    widgets_.remove(widget);
}

void WidgetList::removeAll() {
    while (!widgets_.empty()) {
        widgets_.pop_front();
    }
}

Widget* WidgetList::hitTest(IntSize windowSize, IntPoint point) const {
    const auto hit = std::ranges::find_if(
        widgets_, [&](const Widget* widget) { return widget->hitTest(windowSize, point); });
    return hit != widgets_.end() ? *hit : nullptr;
}

void WidgetList::drawAll(PixelTransfer& target, bool force, IntSize windowSize) {
    for (Widget* widget : widgets_) {
        if (force || widget->isChanged()) {
            widget->draw(target, windowSize, force);
        }
        widget->setChanged(false);
    }
}
