#include "view/toolkit/tick_widget.h"

namespace {

constexpr RGBColour black{0, 0, 0};
constexpr RGBColour white{1, 1, 1};

bool inRange(float value) {
    return value >= -1.0f && value <= 1.0f;
}

} // namespace

void TickWidget::setValues(float horizontal, float vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

float TickWidget::markerX() const {
    return float(size().width - 13) * (horizontal_ + 1.0f) * 0.5f + 6.5f;
}

float TickWidget::markerY() const {
    return float(size().height - 13) * (vertical_ + 1.0f) * 0.5f + 6.5f;
}

void TickWidget::draw(PixelTransfer& target, IntSize windowSize, bool) {
    if (!inRange(horizontal_) || !inRange(vertical_)) {
        return;
    }
    const IntPoint p = resolvePosition(windowSize);
    const float w = float(size().width);
    const float ex = markerX();
    const float ey = markerY();
    target.pushTranslation(float(p.x), float(p.y));
    target.fillTriangle({{{ex, 0}, {ex + 6.5f, 13}, {ex - 6.5f, 13}}}, black);
    target.fillTriangle({{{w, ey}, {w - 13, ey + 6.5f}, {w - 13, ey - 6.5f}}}, black);
    target.fillTriangle({{{ex, 0}, {ex + 4.5f, 11}, {ex - 4.5f, 11}}}, white);
    target.fillTriangle({{{w, ey}, {w - 11, ey + 4.5f}, {w - 11, ey - 4.5f}}}, white);
    target.popTranslation();
}
