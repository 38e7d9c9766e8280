// Turns pointer presses, movements, releases, timer ticks and keys on the view window into
// changes of the view and of the buttons' looks. It takes times and positions as values and
// acts through a NavigationHost, so that every decision runs without a window.
//
// Idle → press on the view → dragging (animation timer, preview, rates follow the pointer)
// → release → idle with a full-resolution redraw. Idle → press on an arrow → one 10° step
// and the hold timer → release within 0.5 s: idle; or the hold timer fires: turning
// continuously with the arrow's rate and the preview → release → idle with a redraw.
#pragma once

#include "view/window/navigation_host.h"
#include "view/window/turn_rates.h"

#include <cstdint>

enum class NavigationKey { Home, Left, Right, Up, Down };

class Navigator {
public:
    // The turn of one arrow click or key press, in degrees.
    static constexpr float stepDegrees = 10.0f;
    // Rates of a held arrow, in turns per second.
    static constexpr float arrowHeadingRate = 0.3f;
    static constexpr float arrowPitchRate = 0.2f;

    explicit Navigator(NavigationHost& host) : host_(host) {}

    // A button went down at point over hit (left and right alike; the right one only changes
    // how a menu is tracked), at the message time in milliseconds.
    void press(IntPoint point, const ControlHit& hit, bool rightButton, std::uint32_t timeMs);
    void move(IntPoint point, const ControlHit& hit);
    void release(IntPoint point, const ControlHit& hit);
    // The animation timer fired at nowMs.
    void animationTick(std::uint32_t nowMs);
    // An arrow has been held for the hold delay.
    void arrowHeld();
    void key(NavigationKey key);

    bool dragging() const { return pressed_ == ControlRole::View; }
    ControlRole pressed() const { return pressed_; }
    ControlRole hoverButton() const { return hover_; }
    bool previewMode() const { return previewMode_; }
    TurnRates rates() const { return rates_; }

private:
    void stepView(float headingDegrees, float pitchDegrees);
    void setPreviewMode(bool on);
    void setCursor(PointerCursor cursor);
    void restyle(ControlRole button, ButtonLook look);
    void hoverOver(ControlRole role);

    NavigationHost& host_;
    IntPoint pressPoint_;
    TurnRates rates_;
    std::uint32_t lastTickMs_ = 0;
    ControlRole pressed_ = ControlRole::None;
    // The look the pressed button shows while the pointer goes on and off it.
    ButtonLook pressedLook_ = ButtonLook::Normal;
    ControlRole hover_ = ControlRole::None;
    bool previewMode_ = false;
    bool cursorKnown_ = false;
    PointerCursor cursor_ = PointerCursor::Arrow;
    IntSize dragDistance_{-1, -1};
};
