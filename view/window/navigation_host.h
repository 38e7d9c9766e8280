// What the navigator asks of the view window: the view it turns, the looks of the buttons,
// the timers, the cursor, the pointer capture and the menus. The Qt widget implements it over
// its frame and its timers; tests record the calls.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"

// The parts of the control bar that take pointer input, and the view.
enum class ControlRole {
    None,
    View,
    FileButton,
    PaintButton,
    HelpButton,
    LeftArrow,
    RightArrow,
    Compass,
    UpArrow,
    Horizon,
    DownArrow,
    Logo,
};

inline bool isPushButton(ControlRole role) {
    return role != ControlRole::None && role != ControlRole::View;
}

inline bool isArrowButton(ControlRole role) {
    return role == ControlRole::LeftArrow || role == ControlRole::RightArrow ||
           role == ControlRole::UpArrow || role == ControlRole::DownArrow;
}

// The looks of a push button.
enum class ButtonLook { Normal = 0, Highlighted = 1, Pressed = 2 };

enum class NavigationTimer {
    // The animation tick, every 50 ms while the view turns.
    Animation = 1,
    // The wait before a held arrow turns continuously, 0.5 s.
    ArrowHold = 3,
};

inline constexpr int animationIntervalMs = 50;
inline constexpr int arrowHoldDelayMs = 500;

enum class PointerCursor { Arrow, SizeAll, Crosshair };

// The widget under the pointer: its role and its rectangle in widget coordinates (origin at
// the lower-left corner of the client area, y up).
struct ControlHit {
    ControlRole role = ControlRole::None;
    IntPoint position;
    IntSize size;
};

class NavigationHost {
public:
    virtual ~NavigationHost() = default;

    virtual float viewHeading() const = 0;
    virtual float viewPitch() const = 0;
    // Sets the view (setView: the heading as given, the pitch clamped to ±90°) and tells the
    // editor that navigation turned it; does not redraw.
    virtual void turnView(float heading, float pitch) = 0;
    // Marks the view and the position indicator changed and asks for a partial repaint.
    virtual void requestRedraw() = 0;
    // Gives the button that look and asks for a partial repaint of it.
    virtual void restyleButton(ControlRole button, ButtonLook look) = 0;
    // Marks the control bar's outer frame changed and asks for a partial repaint of it.
    virtual void redrawFrame() = 0;
    virtual void setPreviewMode(bool on) = 0;
    virtual void startNavigationTimer(NavigationTimer timer) = 0;
    virtual void stopNavigationTimer(NavigationTimer timer) = 0;
    virtual void setPointerCursor(PointerCursor cursor) = 0;
    virtual void capturePointer(bool capture) = 0;
    // Remembers the button's menu, to be opened at the press point after the next frame.
    virtual void schedulePopup(ControlRole menuButton, IntPoint pressPoint, bool rightButton) = 0;
    // The logo was clicked: the product's web page.
    virtual void openLogoPage() = 0;
    // The system's drag distance, asked once at the first drag movement.
    virtual IntSize dragDistance() = 0;
    // The screen's pixels per unit: a drag turns by its length in units, so that it turns
    // as fast for the same movement of the hand on any screen.
    virtual int pixelScale() const { return 1; }

protected:
    NavigationHost() = default;
    NavigationHost(const NavigationHost&) = default;
    NavigationHost& operator=(const NavigationHost&) = default;
};
