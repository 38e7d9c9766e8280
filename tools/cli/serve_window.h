// The window of halvoren-cli serve: none, but every action the editor's window would take is
// told as an event line: "event show", "event hide", "event minimise", "event raise",
// "event redraw" and "event title TEXT".
#pragma once

#include "editor/engine/editor_window.h"
#include "serve_output.h"

class ServeWindow : public EditorWindow {
public:
    explicit ServeWindow(ServeOutput& output) : output_(output) {}

    void setTitle(const std::string& title) override { output_.event("title", title); }
    void showNormal() override { output_.event("show"); }
    void hide() override { output_.event("hide"); }
    void minimise() override { output_.event("minimise"); }
    void bringToFront() override { output_.event("raise"); }
    void requestRedraw() override { output_.event("redraw"); }
    void commandsChanged() override {}
    // The view keeps the size it was given, which is then the canvas size proposed.
    void resizeForView(IntSize viewSize) override { viewSize_ = viewSize; }
    IntSize proposedCanvasSize() const override { return viewSize_; }
    void setBusy(bool) override {}

private:
    ServeOutput& output_;
    IntSize viewSize_;
};
