#include "editor/app/main_window.h"

#include "editor/engine/editor_engine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

IntSize toIntSize(QSize size) {
    return {size.width(), size.height()};
}

// The one local panorama file a drag carries; empty for anything else.
QString droppedPanorama(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return {};
    }
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) {
        return {};
    }
    const QString path = url.toLocalFile();
    return EditorEngine::opensAsPanorama(path.toStdString()) ? path : QString();
}

} // namespace

MainWindow::MainWindow() {
    setWindowTitle("Halvoren");
    setObjectName("Halvoren");
    view_ = new ViewWidget(this);
    // On a screen of other pixels per unit the bar has other sizes: so has the window's least.
    connect(
        view_, &ViewWidget::pixelScaleChanged, this, [this] { keepMinimumSize(); },
        Qt::QueuedConnection);
    setCentralWidget(view_);
    menus_ = new MainMenus(*this);
    setAcceptDrops(true);
    // The help key, as Help in the menu.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, menus_,
            [this] { emit menus_->commandChosen(EditorCommand::Help); });
}

MainWindow::~MainWindow() = default;

// EditorWindow.

namespace {

// The frame moved, and shrunk where it is larger, so that it lies wholly in the area.
QRect placedWithin(QRect frame, const QRect& area) {
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

} // namespace

void MainWindow::setTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
    // The title follows every change of the view and the panorama, also those of an exchange
    // with a plug-in: the view shown follows with it.
    requestRedraw();
}

void MainWindow::showNormal() {
    QMainWindow::showNormal();
    keepMinimumSize();
    placeOnScreen();
}

void MainWindow::hide() {
    QMainWindow::hide();
}

void MainWindow::minimise() {
    QMainWindow::showMinimized();
}

void MainWindow::bringToFront() {
    raise();
    activateWindow();
}

void MainWindow::requestRedraw() {
    if (engine_ != nullptr) {
        if (view_->document() != engine_->document()) {
            view_->setDocument(engine_->document());
        }
        view_->setView(engine_->viewHeading(), engine_->viewPitch());
        view_->setExposure(engine_->exposure());
    }
    view_->requestRedraw();
}

void MainWindow::commandsChanged() {
    if (engine_ != nullptr) {
        menus_->enableAvailable(
            [this](EditorCommand command) { return engine_->isAvailable(command); },
            [this](EditorCommand command) { return engine_->isChecked(command); });
        // Undo and Redo say what they would take back or do again.
        const PaintedSixImage* document = engine_->document();
        menus_->nameHistorySteps(document != nullptr ? document->history().undoName() : "",
                                 document != nullptr ? document->history().redoName() : "");
    }
}

void MainWindow::resizeForView(IntSize viewSize) {
    view_->sizeForView(viewSize);
    // The view's units in the screen's pixels, as the bar measures.
    const int scale = view_->pixelScale();
    const IntSize pixels{viewSize.width * scale, viewSize.height * scale};
    controlBar().applyWindowSize(*this, controlBar().windowSizeForView(*this, pixels, true));
    keepMinimumSize();
}

IntSize MainWindow::proposedCanvasSize() const {
    // The field of view shown, at nominal resolution.
    return view_->canvasSizeForShownView();
}

std::optional<FieldOfView> MainWindow::shownFieldOfView(IntSize canvasSize) const {
    const FieldOfView fov = view_->fieldOfViewForCanvas(canvasSize);
    if (!fov.isSet()) {
        return std::nullopt;
    }
    return fov;
}

void MainWindow::setBusy(bool busy) {
    if (busy) {
        ++busyDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

// SizedWindow.

// The sizing measures in the screen's pixels, as the control bar does; Qt sizes windows in
// its own units, the pixels over the device pixel ratio.

IntSize MainWindow::outerSize() const {
    return toIntSize(frameGeometry().size() * devicePixelRatioF());
}

IntSize MainWindow::decorationSize() const {
    // The menu bar lies inside the window, above the view; the frame around it is the
    // window manager's.
    const QSize frame = frameGeometry().size() - size();
    return toIntSize(QSize(frame.width(), frame.height() + menuBar()->sizeHint().height()) *
                     devicePixelRatioF());
}

void MainWindow::resizeOuter(IntSize outerSize) {
    const QSize frame = frameGeometry().size() - size();
    const qreal ratio = devicePixelRatioF();
    resize(int(std::lround(outerSize.width / ratio)) - frame.width(),
           int(std::lround(outerSize.height / ratio)) - frame.height());
}

void MainWindow::placeOnScreen() {
    const QRect frame = frameGeometry();
    // The screen that holds most of the window (a screen that went away while it was hidden
    // holds none of it: then the window's own).
    QScreen* chosen = screen();
    qint64 most = 0;
    for (QScreen* candidate : QGuiApplication::screens()) {
        const QRect common = candidate->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > most) {
            most = area;
            chosen = candidate;
        }
    }
    if (chosen == nullptr) {
        return;
    }
    const QRect placed = placedWithin(frame, chosen->availableGeometry());
    if (placed == frame) {
        return;
    }
    if (placed.size() != frame.size()) {
        resize(placed.size() - (frame.size() - size()));
    }
    // A top-level window's position is that of its frame.
    move(placed.topLeft());
}

void MainWindow::keepMinimumSize() {
    const IntSize minimum = controlBar().minimumTrackingSize(*this);
    const QSize frame = frameGeometry().size() - size();
    const qreal ratio = devicePixelRatioF();
    setMinimumSize(int(std::ceil(minimum.width / ratio)) - frame.width(),
                   int(std::ceil(minimum.height / ratio)) - frame.height());
}

// Events.

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeAllowed_) {
        event->accept();
        return;
    }
    event->ignore();
    emit closeRequested();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedPanorama(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedPanorama(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedPanorama(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Opened after the drop has ended: the save question is no part of the drag.
    QMetaObject::invokeMethod(
        this, [this, path] { emit fileDropped(path); }, Qt::QueuedConnection);
}
