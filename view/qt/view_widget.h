// The view window's client area: one OpenGL surface (a compatibility-profile context whose
// framebuffer keeps the previous frame) that shows the document's view in the middle of the
// control bar and turns pointer, timer and key input into navigation.
//
// The editor owns the document and the view: it gives them to the widget with setDocument
// and setView, calls requestRedraw after every change, and acts on the signals. A full
// repaint (the first paint, every paint Qt asks for itself, the first after a resize) draws
// everything; a partial repaint after requestRedraw or a button's change draws only what
// changed on top of the previous frame.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"
#include "image/exposure.h"
#include "view/toolkit/gl_pixel_transfer.h"
#include "view/window/navigation_host.h"
#include "view/window/navigator.h"
#include "view/window/view_scene.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPoint>
#include <optional>
#include <string>
#include <vector>

class PaintedSixImage;

class ViewWidget : public QOpenGLWidget, private NavigationHost {
    Q_OBJECT

public:
    // The menus of the control bar's buttons.
    enum class Menu { File, Paint, Help };
    Q_ENUM(Menu)

    // A resize shows only the background until this long after the last size change.
    static constexpr int resizeSettleMs = 750;

    // Chooses the window's pixel format; without one that fits, tells the user
    // ("Internal error: initializing OpenGL graphics library (ChoosePixelFormat)") and
    // formatChosen() is false: the program cannot show its window and ends.
    explicit ViewWidget(QWidget* parent = nullptr);
    ~ViewWidget() override;

    bool formatChosen() const { return formatChosen_; }

    // The document shown (not owned; none shows an empty view). Redraws fully.
    void setDocument(const PaintedSixImage* document);
    const PaintedSixImage* document() const { return scene_.frame().document(); }

    // The view shown, in radians: the heading as given, the pitch clamped to ±90°. Does not
    // redraw and does not signal viewTurned.
    void setView(float heading, float pitch);
    float viewHeading() const override { return heading_; }
    float viewPitch() const override { return pitch_; }

    // The exposure a float document is shown through; does not redraw.
    void setExposure(const Exposure& exposure) { scene_.frame().setExposure(exposure); }

    // The view or the document changed: the view and its position indicator are drawn
    // again in a partial repaint.
    void requestRedraw() override;

    // The zoom: closer by factor (above 1) or farther, or actual pixels (one view pixel per
    // face pixel at the centre); redrawn when it changed. False when nothing changed (at a
    // limit, or no document).
    bool zoomBy(float factor);
    bool zoomToActualPixels();
    // View pixels per face pixel at the centre of the view shown.
    float zoomScale();
    // The field of view shown, and the one a canvas of that size gets for it (the longer
    // side covering the angle the view's longer side shows).
    FieldOfView shownFieldOfView();
    FieldOfView fieldOfViewForCanvas(IntSize canvasSize);
    // The canvas size that shows the field of view shown at nominal resolution.
    IntSize canvasSizeForShownView();
    // The window is sized for a view of that size: the zoom starts again at actual pixels of
    // it.
    void sizeForView(IntSize viewSize);

    // The control bar, with the sizes between the view and the window (viewSizeForClient,
    // windowSizeForView, minimumTrackingSize) that the main window sizes itself by.
    ControlBar& controlBar() { return scene_.controlBar(); }
    // The frame's composition: the control bar's widgets and their places.
    ViewScene& scene() { return scene_; }

    // The size of the view area for the current client size, in the screen's pixels.
    IntSize viewSize() const;
    // The same in units (pixels over the pixel scale): what the zoom and the fields of view
    // go by, so that a screen of 2 pixels per unit shows what one of 1 shows, sharper.
    IntSize viewUnits() const;
    // The screen's pixels per unit the bar and the view are drawn for: the device pixel
    // ratio rounded, 1 to 3.
    int pixelScale() const override;
    // The view area in widget coordinates (lower-left corner, y up).
    IntPoint viewPosition() const;

    // Whether the next frame renders the view at half resolution (the view is moving).
    bool previewMode() const { return scene_.frame().previewMode(); }
    // Whether a resize is still settling (frames show only the background).
    bool resizePending() const { return scene_.frame().resizePending(); }
    // How many frames have been drawn, and how many of them were full repaints.
    int frameCount() const { return frameCount_; }
    int fullFrameCount() const { return fullFrameCount_; }
    // Whether the last frame showed the view at full resolution.
    bool lastFrameFullResolution() const { return frameDrawn_ && !scene_.frame().showsPreview(); }
    // Whether a navigation timer runs (a drag's animation, an arrow's hold): while none does,
    // nothing turns the view but the user's input.
    bool navigationTimerRunning() const {
        return animationTimer_.isActive() || arrowHoldTimer_.isActive();
    }

signals:
    // Navigation turned the view (radians); the editor makes it the engine's view.
    void viewTurned(float heading, float pitch);
    // A control-bar button asks for its menu at a global position. Show it modally (exec):
    // when the slot returns, the widget ends the button's press.
    void menuRequested(ViewWidget::Menu menu, QPoint globalPosition);
    // The logo was clicked (pressed and released on it): the product's web page.
    void logoClicked();
    // The bar was built again for another pixel scale (the window moved to another screen):
    // the sizes around the view changed.
    void pixelScaleChanged();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A tooltip: what the part of the control bar under the pointer does.
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // NavigationHost.
    void turnView(float heading, float pitch) override;
    void restyleButton(ControlRole button, ButtonLook look) override;
    void redrawFrame() override;
    void setPreviewMode(bool on) override;
    void startNavigationTimer(NavigationTimer timer) override;
    void stopNavigationTimer(NavigationTimer timer) override;
    void setPointerCursor(PointerCursor cursor) override;
    void capturePointer(bool capture) override;
    void schedulePopup(ControlRole menuButton, IntPoint pressPoint, bool rightButton) override;
    void openLogoPage() override;
    IntSize dragDistance() override;

    IntSize clientSize() const;
    // Builds the bar again for the screen's pixel scale when it changed.
    void followPixelScale();
    // The screen's area available to the window; the window sizing leaves room in it for the
    // window's frame and menu bar.
    IntSize fullScreenClientSize() const;
    // Widget coordinates (origin lower left, y up) of a position in the widget.
    IntPoint widgetPoint(QPointF position) const;
    std::uint32_t nowMs() const;
    // The zoom changed: the view is drawn again.
    bool zoomed(bool changed);
    // Asks for a partial repaint: only what is marked changed is drawn.
    void postPartialRepaint();

    void collectClearWindowErrors();
    void collectFrameDiagnostics();
    void showPendingPopup();
    void collectGLErrors(std::string& text) const;
    void showDiagnostics();

    bool formatChosen_ = false;
    ViewScene scene_{[this] { return fullScreenClientSize(); }};
    // Draws only in the widget's context, so it keeps its texture there.
    GLPixelTransfer transfer_{GLPixelTransfer::GLObjects::KeptInOneContext};
    // Releases the transfer's GL objects when Qt replaces or deletes the context.
    QMetaObject::Connection contextGoing_;
    Navigator navigator_{*this};
    float heading_ = 0.0f;
    float pitch_ = 0.0f;
    // The next paint draws everything; cleared by a redraw request, set after every paint.
    bool fullRepaint_ = true;
    // The framebuffer is new (first paint, resize): the next paint must be full.
    bool framebufferNew_ = true;
    bool frameDrawn_ = false;
    int frameCount_ = 0;
    int fullFrameCount_ = 0;
    // Eighths of a degree of wheel turn not yet taken as zoom (a wheel notch is 120).
    int wheelRest_ = 0;

    QBasicTimer animationTimer_;
    QBasicTimer arrowHoldTimer_;
    QBasicTimer resizeTimer_;
    QElapsedTimer clock_;

    struct PendingPopup {
        Menu menu;
        IntPoint pressPoint;
    };
    std::optional<PendingPopup> pendingPopup_;

    // The GL strings of the "OpenGL version" box, fetched once.
    std::string glDescription_;
    bool diagnosticShown_ = false;
    // Boxes found during a paint, shown after it.
    struct PendingBox {
        std::string caption;
        std::string text;
        bool warning;
    };
    std::vector<PendingBox> pendingBoxes_;
};
