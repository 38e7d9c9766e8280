// The program halvoren: the main window, the engine behind it, Qt's event loop over the
// engine, and the commands of the menus, the keys and the control bar.
#pragma once

#include "editor/app/ending_signals.h"
#include "editor/app/engine_loop.h"
#include "editor/app/main_window.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/engine/editor_engine.h"

#include <QObject>
#include <memory>
#include <span>
#include <string>

class EditorApplication : public QObject {
    Q_OBJECT

public:
    // The box shown when the window's GL cannot be set up, before the program ends.
    static constexpr const char* initSceneFailedText = "WM_CREATE: InitScene failed. Abort.";

    EditorApplication();
    ~EditorApplication() override;

    // Program start up to the shown window: the window's GL, the link (a second editor is
    // refused), the command line, the first panorama, the window's size and title. 0 when
    // the window shows, else the exit status (1).
    int start(std::span<const std::string> commandLine);
    // Runs the event loop until the window has closed; the exit status.
    int exec();
    // After the loop: cancels a waiting plug-in run, closes the link, frees the panorama.
    void end();

    // One command, as its menu item or keys give it.
    void runCommand(EditorCommand command);
    // The close handling: the save question, the canvas file deleted; the window closes and
    // the loop ends unless the user cancelled.
    void requestClose();

    MainWindow& window() { return window_; }
    EditorEngine& engine() { return engine_; }
    EngineLoop& loop() { return loop_; }
    QtPrompts& prompts() { return prompts_; }

private:
    void showMenu(ViewWidget::Menu menu, QPoint globalPosition);
    void paintThisView();
    void help();
    void about();
    void resizePanorama();
    void preferences();
    void toggleRuntimeDebugging();
    void openProductPage();

    // A signal that ends the program: as closing the window, without asking.
    void endBySignal();

    MainWindow window_;
    QtPrompts prompts_;
    EditorEngine engine_;
    EngineLoop loop_;
    EndingSignals endingSignals_;
    bool ended_ = false;
};
