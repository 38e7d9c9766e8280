// The editor's main window: the menu bar above the view widget, the window the engine shows,
// hides, titles and sizes (EditorWindow), and the window the sizing measures (SizedWindow).
// Closing it is a request that its owner decides on (closeRequested); the window closes
// only when allowClose has been called.
#pragma once

#include "editor/app/main_menus.h"
#include "editor/engine/editor_window.h"
#include "view/qt/view_widget.h"
#include "view/toolkit/sized_window.h"

#include <QMainWindow>
#include <functional>

class EditorEngine;

class MainWindow : public QMainWindow, public EditorWindow, public SizedWindow {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // The engine whose document and view the window shows and whose commands it offers.
    void setEngine(EditorEngine* engine) { engine_ = engine; }

    ViewWidget& view() { return *view_; }
    MainMenus& menus() { return *menus_; }
    // The view's control bar, which knows the sizes between the view and the window.
    ControlBar& controlBar() const { return view_->controlBar(); }

    // The next close event closes the window instead of asking closeRequested.
    void allowClose() { closeAllowed_ = true; }

    // EditorWindow.
    void setTitle(const std::string& title) override;
    void showNormal() override;
    void hide() override;
    void minimise() override;
    void bringToFront() override;
    void requestRedraw() override;
    void commandsChanged() override;
    void resizeForView(IntSize viewSize) override;
    IntSize proposedCanvasSize() const override;
    std::optional<FieldOfView> shownFieldOfView(IntSize canvasSize) const override;
    void setBusy(bool busy) override;
    const void* owner() const override { return static_cast<const QWidget*>(this); }

    // SizedWindow.
    IntSize outerSize() const override;
    IntSize decorationSize() const override;
    void resizeOuter(IntSize outerSize) override;

signals:
    // The user asked to close the window (its close button, the window menu, Exit).
    void closeRequested();
    // A panorama file was dropped on the window.
    void fileDropped(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void keepMinimumSize();
    // Moves the window, shrinking it if need be, so that it lies wholly on the screen that
    // holds most of it: a window shown again may have been left partly off its screen.
    void placeOnScreen();

    ViewWidget* view_ = nullptr;
    MainMenus* menus_ = nullptr;
    EditorEngine* engine_ = nullptr;
    bool closeAllowed_ = false;
    int busyDepth_ = 0;
};
