// The main window as the engine drives it. The Qt editor implements it over its window;
// halvoren-cli serve prints each call as an event line; tests record the calls.
#pragma once

#include "base/int_size.h"
#include "geometry/field_of_view.h"

#include <optional>
#include <string>

class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    virtual void setTitle(const std::string& title) = 0;

    // Shows the window in its normal state (not minimised, not hidden).
    virtual void showNormal() = 0;
    virtual void hide() = 0;
    virtual void minimise() = 0;
    // Brings the window to the top and makes it the foreground window.
    virtual void bringToFront() = 0;
    // Asks for the view to be drawn again from the current document and view.
    virtual void requestRedraw() = 0;

    // Which commands are available may have changed: the window asks the engine
    // (EditorEngine::isAvailable) for each of its actions and enables or greys it.
    virtual void commandsChanged() = 0;

    // Resizes the window, without moving it, so that its view shows viewSize pixels.
    virtual void resizeForView(IntSize viewSize) = 0;

    // The canvas size that the view's client area proposes for Paint this view.
    virtual IntSize proposedCanvasSize() const = 0;

    // The field of view the window shows (its zoom), fitted to a canvas of that size; none
    // for a window without a zoom of its own (the canvas keeps the field of view it has).
    virtual std::optional<FieldOfView> shownFieldOfView(IntSize /*canvasSize*/) const {
        return std::nullopt;
    }

    // The wait cursor, shown while a view is rendered or a canvas written.
    virtual void setBusy(bool busy) = 0;

    // The window that owns message boxes and dialogs; none for a window without one.
    virtual const void* owner() const { return nullptr; }

protected:
    EditorWindow() = default;
    EditorWindow(const EditorWindow&) = default;
    EditorWindow& operator=(const EditorWindow&) = default;
};
