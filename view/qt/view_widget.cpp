#include "view/qt/view_widget.h"

#include "base/angles.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "platform/message_sink.h"
#include "platform/runtime_debugging.h"
#include "view/qt/window_pixel_formats.h"
#include "view/window/control_tool_tips.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The longest text of the "OpenGL version" box that still takes another error line.
constexpr std::size_t diagnosticTextLimit = 1020;

std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

std::string glErrorText(GLenum error) {
    const auto* text = reinterpret_cast<const char*>(gluErrorString(error));
    return text != nullptr ? text : "unknown GL error";
}

} // namespace

// Set-up.

ViewWidget::ViewWidget(QWidget* parent) : QOpenGLWidget(parent) {
    if (const std::optional<QSurfaceFormat> format = chooseWindowSurfaceFormat()) {
        setFormat(*format);
        formatChosen_ = true;
    } else {
        Message message;
        message.text = "Internal error: initializing OpenGL graphics library (ChoosePixelFormat)";
        message.caption = moduleCaption();
        message.owner = QApplication::activeWindow();
        showMessage(message);
    }
    // The bar is sized for the screen's pixels before the window is first sized around it.
    followPixelScale();
    // Partial repaints draw on top of the previous frame.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    clock_.start();
}

ViewWidget::~ViewWidget() {
    disconnect(contextGoing_);
    makeCurrent();
    transfer_.releaseGLObjects();
    scene_.frame().setDocument(nullptr);
    doneCurrent();
}

void ViewWidget::initializeGL() {
    disconnect(contextGoing_);
    contextGoing_ = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            makeCurrent();
            transfer_.releaseGLObjects();
            doneCurrent();
        },
        Qt::DirectConnection);
    glDisable(GL_DITHER);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    followPixelScale();
    scene_.controlBar().buildControlBar();
    glDescription_ = "Window: " + glString(GL_VENDOR) + " " + glString(GL_VERSION) + "\n (" +
                     glString(GL_RENDERER) + ")\n";
}

// The document and the view.

void ViewWidget::setDocument(const PaintedSixImage* document) {
    scene_.frame().setDocument(document);
    fullRepaint_ = true;
    update();
}

void ViewWidget::setView(float heading, float pitch) {
    heading_ = heading;
    pitch_ = std::clamp(pitch, -halfPi, halfPi);
}

void ViewWidget::turnView(float heading, float pitch) {
    setView(heading, pitch);
    emit viewTurned(heading_, pitch_);
}

void ViewWidget::requestRedraw() {
    scene_.markViewChanged();
    postPartialRepaint();
}

void ViewWidget::postPartialRepaint() {
    fullRepaint_ = false;
    update();
}

// The zoom.

bool ViewWidget::zoomed(bool changed) {
    if (changed) {
        requestRedraw();
    }
    return changed;
}

bool ViewWidget::zoomBy(float factor) {
    return zoomed(scene_.frame().zoomBy(factor, viewUnits()));
}

bool ViewWidget::zoomToActualPixels() {
    return zoomed(scene_.frame().zoomToActualPixels(viewUnits()));
}

float ViewWidget::zoomScale() {
    return scene_.frame().zoomScale(viewUnits());
}

FieldOfView ViewWidget::shownFieldOfView() {
    return scene_.frame().fieldOfViewFor(viewUnits());
}

FieldOfView ViewWidget::fieldOfViewForCanvas(IntSize canvasSize) {
    return scene_.frame().fieldOfViewForCanvas(viewUnits(), canvasSize);
}

IntSize ViewWidget::canvasSizeForShownView() {
    ViewFrame& frame = scene_.frame();
    const PaintedSixImage* document = frame.document();
    const IntSize view = viewUnits();
    if (document == nullptr) {
        return view;
    }
    if (frame.showsDocumentFieldOfView(view) && document->canvasSize().width > 0) {
        // The view sent last, at the size it was sent.
        return document->canvasSize();
    }
    if (frame.zoomScale(view) == 1.0f) {
        return view;
    }
    return calculateNominalSize(*document, frame.fieldOfViewFor(view));
}

void ViewWidget::sizeForView(IntSize viewSize) {
    // The window is sized around the bar of its screen's pixels.
    followPixelScale();
    scene_.frame().sizeForView(viewSize);
}

// Geometry.

IntSize ViewWidget::clientSize() const {
    const qreal ratio = devicePixelRatioF();
    return {int(width() * ratio), int(height() * ratio)};
}

IntSize ViewWidget::fullScreenClientSize() const {
    const QScreen* shown = screen();
    if (shown == nullptr) {
        return {};
    }
    const QSize available = shown->availableSize() * shown->devicePixelRatio();
    return {available.width(), available.height()};
}

IntSize ViewWidget::viewSize() const {
    return scene_.viewSize();
}

IntSize ViewWidget::viewUnits() const {
    const int scale = scene_.frame().pixelScale();
    return {scene_.viewSize().width / scale, scene_.viewSize().height / scale};
}

int ViewWidget::pixelScale() const {
    // The top-level window's: a child not yet shown may not know its screen's ratio.
    return std::clamp(int(std::lround(window()->devicePixelRatioF())), 1, 3);
}

void ViewWidget::followPixelScale() {
    const int scale = pixelScale();
    if (scale == scene_.frame().pixelScale() && scale == scene_.controlBar().scale()) {
        return;
    }
    scene_.controlBar().setScale(scale);
    scene_.frame().setPixelScale(scale);
    emit pixelScaleChanged();
}

IntPoint ViewWidget::viewPosition() const {
    return scene_.viewPosition();
}

IntPoint ViewWidget::widgetPoint(QPointF position) const {
    const qreal ratio = devicePixelRatioF();
    const int x = int(position.x() * ratio);
    const int y = int(position.y() * ratio);
    return {x, clientSize().height - y - 1};
}

std::uint32_t ViewWidget::nowMs() const {
    return std::uint32_t(clock_.elapsed());
}

// The paint cycle.

void ViewWidget::resizeGL(int /*width*/, int /*height*/) {
    // The widget moved to a screen of another pixel ratio, or the ratio changed.
    followPixelScale();
    const IntSize client = clientSize();
    GLPixelTransfer::setUpWindowCoordinates(client);
    scene_.layout(client);
    // Only the background until the size has settled; the window's first size is no live
    // resize, so its first frame is a full one at once.
    if (frameCount_ > 0) {
        scene_.frame().setResizePending(true);
        resizeTimer_.start(resizeSettleMs, this);
    }
    framebufferNew_ = true;
}

void ViewWidget::paintGL() {
    const bool full = fullRepaint_ || framebufferNew_;
    // Qt binds the widget's framebuffer and viewport before each paint; the matrices are set
    // again in case anything else drew with this context.
    GLPixelTransfer::setUpWindowCoordinates(clientSize());
    if (full) {
        glClear(GL_COLOR_BUFFER_BIT);
        scene_.clearWindow(transfer_);
        collectClearWindowErrors();
    }
    frameDrawn_ = scene_.drawFrame(transfer_, full, heading_, pitch_);
    if (frameDrawn_) {
        collectFrameDiagnostics();
    }
    framebufferNew_ = false;
    fullRepaint_ = true;
    ++frameCount_;
    if (full) {
        ++fullFrameCount_;
    }
    if (pendingPopup_ || !pendingBoxes_.empty()) {
        // After the frame is on the screen, outside the paint.
        QMetaObject::invokeMethod(
            this,
            [this] {
                showDiagnostics();
                showPendingPopup();
            },
            Qt::QueuedConnection);
    }
}

void ViewWidget::collectClearWindowErrors() {
    if (!runtimeDebugging()) {
        return;
    }
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        pendingBoxes_.push_back({"GL Error (clearWindow)", glErrorText(error), true});
    }
}

void ViewWidget::collectFrameDiagnostics() {
    if (!runtimeDebugging()) {
        return;
    }
    std::string text = glDescription_;
    bool errors = false;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (text.size() < diagnosticTextLimit) {
            text += glErrorText(error) + "\n";
        }
        errors = true;
    }
    if (errors || !diagnosticShown_) {
        diagnosticShown_ = true;
        pendingBoxes_.push_back({"OpenGL version", text, false});
    }
}

void ViewWidget::showDiagnostics() {
    std::vector<PendingBox> boxes;
    boxes.swap(pendingBoxes_);
    for (const PendingBox& box : boxes) {
        Message message;
        message.text = box.text;
        message.caption = box.caption;
        if (box.warning) {
            message.icon = MessageIcon::Warning;
            message.owner = QApplication::activeWindow();
        }
        showMessage(message);
    }
}

void ViewWidget::showPendingPopup() {
    if (!pendingPopup_) {
        return;
    }
    const PendingPopup popup = *pendingPopup_;
    pendingPopup_.reset();
    const qreal ratio = devicePixelRatioF();
    const QPoint local(int(popup.pressPoint.x / ratio),
                       int((clientSize().height - 1 - popup.pressPoint.y) / ratio));
    const QPointer<ViewWidget> alive(this);
    emit menuRequested(popup.menu, mapToGlobal(local));
    // A command chosen in the menu may have closed the window.
    if (!alive) {
        return;
    }
    // The menu has closed and took the button's release: end the press where the pointer is.
    const IntPoint pointer = widgetPoint(mapFromGlobal(QCursor::pos()));
    navigator_.release(pointer, scene_.hitTest(pointer));
}

// Input.

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QOpenGLWidget::mousePressEvent(event);
        return;
    }
    const IntPoint point = widgetPoint(event->position());
    navigator_.press(point, scene_.hitTest(point), event->button() == Qt::RightButton, nowMs());
}

bool ViewWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QOpenGLWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const IntPoint point = widgetPoint(help->pos());
    // None while a button or the view is pressed: the pointer is busy.
    const char* text = navigator_.pressed() == ControlRole::None
                           ? controlToolTip(scene_.hitTest(point), point, pixelScale())
                           : nullptr;
    if (text == nullptr) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), QString::fromUtf8(text), this);
    return true;
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
    const IntPoint point = widgetPoint(event->position());
    navigator_.move(point, scene_.hitTest(point));
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QOpenGLWidget::mouseReleaseEvent(event);
        return;
    }
    const IntPoint point = widgetPoint(event->position());
    navigator_.release(point, scene_.hitTest(point));
}

// The pointer left the window: no button stays highlighted.
void ViewWidget::leaveEvent(QEvent* event) {
    if (navigator_.pressed() == ControlRole::None) {
        navigator_.move({-1, -1}, ControlHit{});
    }
    QOpenGLWidget::leaveEvent(event);
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
        navigator_.key(NavigationKey::Home);
        break;
    case Qt::Key_Left:
        navigator_.key(NavigationKey::Left);
        break;
    case Qt::Key_Right:
        navigator_.key(NavigationKey::Right);
        break;
    case Qt::Key_Up:
        navigator_.key(NavigationKey::Up);
        break;
    case Qt::Key_Down:
        navigator_.key(NavigationKey::Down);
        break;
    default:
        QOpenGLWidget::keyPressEvent(event);
    }
}

// The wheel zooms: each notch turned away from the user closer by 2^(1/4) (four notches
// double the scale), towards the user farther; a fine wheel zooms in quarters of that.
void ViewWidget::wheelEvent(QWheelEvent* event) {
    wheelRest_ += event->angleDelta().y();
    const int notchEighths = 30;
    const int steps = wheelRest_ / notchEighths;
    if (steps != 0) {
        wheelRest_ -= steps * notchEighths;
        zoomBy(float(std::pow(2.0, double(steps) / 16.0)));
    }
    event->accept();
}

void ViewWidget::timerEvent(QTimerEvent* event) {
    if (event->timerId() == animationTimer_.timerId()) {
        navigator_.animationTick(nowMs());
    } else if (event->timerId() == arrowHoldTimer_.timerId()) {
        navigator_.arrowHeld();
    } else if (event->timerId() == resizeTimer_.timerId()) {
        resizeTimer_.stop();
        scene_.frame().setResizePending(false);
        fullRepaint_ = true;
        update();
    } else {
        QOpenGLWidget::timerEvent(event);
    }
}

// What navigation asks of the window.

void ViewWidget::restyleButton(ControlRole button, ButtonLook look) {
    scene_.setButtonLook(button, look);
    postPartialRepaint();
}

void ViewWidget::redrawFrame() {
    scene_.markFrameChanged();
    postPartialRepaint();
}

void ViewWidget::setPreviewMode(bool on) {
    scene_.frame().setPreviewMode(on);
}

void ViewWidget::startNavigationTimer(NavigationTimer timer) {
    if (timer == NavigationTimer::Animation) {
        animationTimer_.start(animationIntervalMs, this);
    } else {
        arrowHoldTimer_.start(arrowHoldDelayMs, this);
    }
}

void ViewWidget::stopNavigationTimer(NavigationTimer timer) {
    if (timer == NavigationTimer::Animation) {
        animationTimer_.stop();
    } else {
        arrowHoldTimer_.stop();
    }
}

void ViewWidget::setPointerCursor(PointerCursor cursor) {
    switch (cursor) {
    case PointerCursor::Arrow:
        QWidget::setCursor(Qt::ArrowCursor);
        break;
    case PointerCursor::SizeAll:
        QWidget::setCursor(Qt::SizeAllCursor);
        break;
    case PointerCursor::Crosshair:
        QWidget::setCursor(Qt::CrossCursor);
        break;
    }
}

void ViewWidget::capturePointer(bool capture) {
    if (capture) {
        grabMouse();
    } else {
        releaseMouse();
    }
}

void ViewWidget::schedulePopup(ControlRole menuButton, IntPoint pressPoint, bool /*rightButton*/) {
    const Menu menu = menuButton == ControlRole::FileButton    ? Menu::File
                      : menuButton == ControlRole::PaintButton ? Menu::Paint
                                                               : Menu::Help;
    pendingPopup_ = PendingPopup{menu, pressPoint};
}

void ViewWidget::openLogoPage() {
    emit logoClicked();
}

IntSize ViewWidget::dragDistance() {
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    return {distance, distance};
}
