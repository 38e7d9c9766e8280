#include "view/toolkit/widget.h"

bool Widget::hitTest(IntSize windowSize, IntPoint point) const {
    const IntPoint p = resolvePosition(windowSize);
    const IntSize s = size();
    return point.x >= p.x && point.x < p.x + s.width && point.y >= p.y && point.y < p.y + s.height;
}

IntPoint Widget::resolvePosition(IntSize windowSize) const {
    IntPoint p = position_;
    if (p.x < 0) {
        p.x += windowSize.width - 1;
    }
    if (p.y < 0) {
        p.y += windowSize.height - 1;
    }
    return p;
}
