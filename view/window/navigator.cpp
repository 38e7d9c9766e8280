#include "view/window/navigator.h"

#include "base/angles.h"
#include "view/window/view_animation.h"

#include <algorithm>

namespace {

// The press point relative to the centre of the widget, with integer halves.
IntPoint offsetFromCentre(IntPoint point, const ControlHit& hit) {
    return {point.x - (hit.position.x + hit.size.width / 2),
            point.y - (hit.position.y + hit.size.height / 2)};
}

// Which quarter of a button the offset lies in; the diagonals belong to the lower and left
// quarters, so the centre itself is the left one.
enum class Quarter { Right, Bottom, Top, Left };

Quarter quarterOf(IntPoint d) {
    if (d.x > d.y) {
        return d.x > -d.y ? Quarter::Right : Quarter::Bottom;
    }
    return d.x > -d.y ? Quarter::Top : Quarter::Left;
}

float compassHeading(Quarter quarter) {
    switch (quarter) {
    case Quarter::Right:
        return -90.0f * degreesToRadians;
    case Quarter::Bottom:
        return 180.0f * degreesToRadians;
    case Quarter::Top:
        return 0.0f;
    case Quarter::Left:
        break;
    }
    return 90.0f * degreesToRadians;
}

float horizonPitch(Quarter quarter) {
    switch (quarter) {
    case Quarter::Bottom:
        return -90.0f * degreesToRadians;
    case Quarter::Top:
        return 90.0f * degreesToRadians;
    case Quarter::Right:
    case Quarter::Left:
        break;
    }
    return 0.0f;
}

} // namespace

void Navigator::press(IntPoint point, const ControlHit& hit, bool rightButton,
                      std::uint32_t timeMs) {
    pressPoint_ = point;
    pressed_ = hit.role;
    switch (hit.role) {
    case ControlRole::View:
        setCursor(PointerCursor::Crosshair);
        host_.capturePointer(true);
        host_.startNavigationTimer(NavigationTimer::Animation);
        lastTickMs_ = timeMs;
        rates_ = {};
        setPreviewMode(true);
        break;
    case ControlRole::FileButton:
    case ControlRole::PaintButton:
    case ControlRole::HelpButton:
        host_.schedulePopup(hit.role, point, rightButton);
        break;
    case ControlRole::LeftArrow:
        stepView(stepDegrees, 0.0f);
        rates_ = {arrowHeadingRate, 0.0f};
        host_.startNavigationTimer(NavigationTimer::ArrowHold);
        break;
    case ControlRole::RightArrow:
        stepView(-stepDegrees, 0.0f);
        rates_ = {-arrowHeadingRate, 0.0f};
        host_.startNavigationTimer(NavigationTimer::ArrowHold);
        break;
    case ControlRole::UpArrow:
        stepView(0.0f, stepDegrees);
        rates_ = {0.0f, arrowPitchRate};
        host_.startNavigationTimer(NavigationTimer::ArrowHold);
        break;
    case ControlRole::DownArrow:
        stepView(0.0f, -stepDegrees);
        rates_ = {0.0f, -arrowPitchRate};
        host_.startNavigationTimer(NavigationTimer::ArrowHold);
        break;
    case ControlRole::Compass:
        host_.turnView(compassHeading(quarterOf(offsetFromCentre(point, hit))), host_.viewPitch());
        host_.requestRedraw();
        break;
    case ControlRole::Horizon:
        host_.turnView(host_.viewHeading(), horizonPitch(quarterOf(offsetFromCentre(point, hit))));
        host_.requestRedraw();
        break;
    case ControlRole::Logo:
    case ControlRole::None:
        break;
    }
    if (isPushButton(pressed_)) {
        pressedLook_ = ButtonLook::Pressed;
        restyle(pressed_, ButtonLook::Pressed);
    }
}

void Navigator::move(IntPoint point, const ControlHit& hit) {
    if (dragging()) {
        if (dragDistance_.width < 0) {
            dragDistance_ = host_.dragDistance();
        }
        const int s = std::max(host_.pixelScale(), 1);
        rates_ = dragRates({pressPoint_.x / s, pressPoint_.y / s}, {point.x / s, point.y / s},
                           dragDistance_);
        return;
    }
    if (isPushButton(pressed_)) {
        const ButtonLook look = hit.role == pressed_ ? ButtonLook::Pressed : ButtonLook::Normal;
        if (look != pressedLook_) {
            pressedLook_ = look;
            restyle(pressed_, look);
        }
        return;
    }
    if (hit.role != hover_) {
        hoverOver(hit.role);
    }
    setCursor(hit.role == ControlRole::View ? PointerCursor::SizeAll : PointerCursor::Arrow);
}

void Navigator::release(IntPoint /*point*/, const ControlHit& hit) {
    if (dragging()) {
        host_.capturePointer(false);
        setCursor(hit.role == ControlRole::View ? PointerCursor::SizeAll : PointerCursor::Arrow);
        host_.stopNavigationTimer(NavigationTimer::Animation);
        setPreviewMode(false);
        host_.requestRedraw();
        pressed_ = ControlRole::None;
        return;
    }
    if (pressed_ == ControlRole::Logo && hit.role == ControlRole::Logo) {
        host_.openLogoPage();
    }
    if (isArrowButton(pressed_)) {
        if (previewMode_) {
            setPreviewMode(false);
            host_.stopNavigationTimer(NavigationTimer::Animation);
            host_.requestRedraw();
        } else {
            host_.stopNavigationTimer(NavigationTimer::ArrowHold);
        }
    }
    if (isPushButton(pressed_)) {
        restyle(pressed_, ButtonLook::Normal);
    }
    // A button hovered before the press that the pointer has left goes back to normal.
    if (hover_ != pressed_ && hover_ != hit.role) {
        restyle(hover_, ButtonLook::Normal);
    }
    hover_ = isPushButton(hit.role) ? hit.role : ControlRole::None;
    restyle(hover_, ButtonLook::Highlighted);
    pressed_ = ControlRole::None;
}

void Navigator::animationTick(std::uint32_t nowMs) {
    if (rates_.heading == 0.0f && rates_.pitch == 0.0f) {
        return;
    }
    const ViewAngles next =
        animationStep({host_.viewHeading(), host_.viewPitch()}, rates_, lastTickMs_, nowMs);
    lastTickMs_ = nowMs;
    host_.turnView(next.heading, next.pitch);
    host_.requestRedraw();
}

void Navigator::arrowHeld() {
    host_.stopNavigationTimer(NavigationTimer::ArrowHold);
    setPreviewMode(true);
    host_.redrawFrame();
    host_.startNavigationTimer(NavigationTimer::Animation);
}

void Navigator::key(NavigationKey key) {
    switch (key) {
    case NavigationKey::Home:
        host_.turnView(0.0f, 0.0f);
        host_.requestRedraw();
        break;
    case NavigationKey::Left:
        stepView(stepDegrees, 0.0f);
        break;
    case NavigationKey::Right:
        stepView(-stepDegrees, 0.0f);
        break;
    case NavigationKey::Up:
        stepView(0.0f, stepDegrees);
        break;
    case NavigationKey::Down:
        stepView(0.0f, -stepDegrees);
        break;
    }
}

void Navigator::stepView(float headingDegrees, float pitchDegrees) {
    host_.turnView(host_.viewHeading() + headingDegrees * degreesToRadians,
                   host_.viewPitch() + pitchDegrees * degreesToRadians);
    host_.requestRedraw();
}

void Navigator::setPreviewMode(bool on) {
    previewMode_ = on;
    host_.setPreviewMode(on);
}

void Navigator::setCursor(PointerCursor cursor) {
    if (cursorKnown_ && cursor == cursor_) {
        return;
    }
    cursorKnown_ = true;
    cursor_ = cursor;
    host_.setPointerCursor(cursor);
}

void Navigator::restyle(ControlRole button, ButtonLook look) {
    if (isPushButton(button)) {
        host_.restyleButton(button, look);
    }
}

void Navigator::hoverOver(ControlRole role) {
    restyle(hover_, ButtonLook::Normal);
    hover_ = isPushButton(role) ? role : ControlRole::None;
    restyle(hover_, ButtonLook::Highlighted);
}
