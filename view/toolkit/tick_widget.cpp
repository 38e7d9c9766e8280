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
    return (float(size().width) - 13 * scale_) * (horizontal_ + 1.0f) * 0.5f + 6.5f * scale_;
}

float TickWidget::markerY() const {
    return (float(size().height) - 13 * scale_) * (vertical_ + 1.0f) * 0.5f + 6.5f * scale_;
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
    const float s = scale_;
    target.fillTriangle({{{ex, 0}, {ex + 6.5f * s, 13 * s}, {ex - 6.5f * s, 13 * s}}}, black);
    target.fillTriangle({{{w, ey}, {w - 13 * s, ey + 6.5f * s}, {w - 13 * s, ey - 6.5f * s}}},
                        black);
    target.fillTriangle({{{ex, 0}, {ex + 4.5f * s, 11 * s}, {ex - 4.5f * s, 11 * s}}}, white);
    target.fillTriangle({{{w, ey}, {w - 11 * s, ey + 4.5f * s}, {w - 11 * s, ey - 4.5f * s}}},
                        white);
    target.popTranslation();
}
