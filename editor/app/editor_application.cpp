#include "editor/app/editor_application.h"

#include "editor/app/help_pages.h"
#include "editor/dialogs/about_dialog.h"
#include "platform/message_sink.h"
#include "platform/runtime_debugging.h"
#include "view/qt/qt_gl_context_release.h"

#include <QApplication>
#include <QMenu>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace {

// Whether a context of the window's format can be made on this display, as the window will
// make one when it is first shown: checked before anything is shown.
bool windowContextCanBeMade(const QSurfaceFormat& format) {
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create()) {
        return false;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    const bool current = context.makeCurrent(&surface);
    context.doneCurrent();
    return current;
}

} // namespace

EditorApplication::EditorApplication()
    : prompts_(&window_), engine_(window_, prompts_), loop_(engine_) {
    window_.setEngine(&engine_);
    connect(&window_.menus(), &MainMenus::commandChosen, this, &EditorApplication::runCommand);
    connect(&window_, &MainWindow::closeRequested, this, &EditorApplication::requestClose);
    connect(&window_.menus(), &MainMenus::recentChosen, this, [this](const QString& fileName) {
        loop_.run([this, fileName] { engine_.openRecent(fileName.toStdString()); });
    });
    connect(&window_, &MainWindow::fileDropped, this, [this](const QString& fileName) {
        loop_.run([this, fileName] { engine_.openFile(fileName.toStdString()); });
    });
    ViewWidget& view = window_.view();
    connect(&view, &ViewWidget::viewTurned, this, [this](float heading, float pitch) {
        loop_.run([this, heading, pitch] { engine_.setView(heading, pitch); });
    });
    connect(&view, &ViewWidget::menuRequested, this, &EditorApplication::showMenu);
    connect(&view, &ViewWidget::logoClicked, this, &EditorApplication::openProductPage);
    connect(&endingSignals_, &EndingSignals::ending, this, &EditorApplication::endBySignal);
}

EditorApplication::~EditorApplication() {
    end();
}

int EditorApplication::start(std::span<const std::string> commandLine) {
    // Without a pixel format that fits (the view widget has said so) or a context of it,
    // the window's GL cannot be set up: the program says so and ends.
    if (!window_.view().formatChosen() || !windowContextCanBeMade(window_.view().format())) {
        showModuleMessage(initSceneFailedText, MessageIcon::Error);
        return 1;
    }
    const int status = engine_.start(commandLine);
    if (status != 0) {
        return status;
    }
    window_.view().setDocument(engine_.document());
    window_.view().setView(engine_.viewHeading(), engine_.viewPitch());
    window_.commandsChanged();
    loop_.begin();
    return 0;
}

int EditorApplication::exec() {
    return QApplication::exec();
}

void EditorApplication::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    loop_.stop();
    const QtGLContextRelease release;
    engine_.endProgram();
    window_.view().setDocument(nullptr);
}

// Commands.

void EditorApplication::runCommand(EditorCommand command) {
    if (command == EditorCommand::Exit) {
        requestClose();
        return;
    }
    loop_.run([this, command] {
        if (engine_.showStandardView(command) || engine_.changeExposure(command)) {
            return;
        }
        switch (command) {
        case EditorCommand::New:
            engine_.newPanorama();
            break;
        case EditorCommand::Open:
            engine_.open();
            break;
        case EditorCommand::Save:
            engine_.save();
            break;
        case EditorCommand::SaveAs:
            engine_.saveAs();
            break;
        case EditorCommand::PaintThisView:
            paintThisView();
            break;
        case EditorCommand::ResizePanorama:
            resizePanorama();
            break;
        case EditorCommand::Preferences:
            prompts_.showPreferences();
            break;
        case EditorCommand::Help:
            help();
            break;
        case EditorCommand::About:
            about();
            break;
        case EditorCommand::ToggleRuntimeDebugging:
            toggleRuntimeDebugging();
            break;
        case EditorCommand::ZoomIn:
            window_.view().zoomBy(ViewZoom::step);
            break;
        case EditorCommand::ZoomOut:
            window_.view().zoomBy(1.0f / ViewZoom::step);
            break;
        case EditorCommand::ActualPixels:
            window_.view().zoomToActualPixels();
            break;
        case EditorCommand::Undo:
            engine_.undo();
            break;
        case EditorCommand::Redo:
            engine_.redo();
            break;
        default:
            break;
        }
    });
}

void EditorApplication::paintThisView() {
    if (engine_.beginPaintThisView() == PaintOutcome::Launching) {
        loop_.awaitLaunchCheck();
    }
}

void EditorApplication::help() {
    if (!openHelpPage(manualPageName, onlineManualAddress())) {
        showModuleMessage(std::string("Could not open Halvoren user manual.\n\n") +
                              noBrowserText(onlineManualAddress()),
                          MessageIcon::Error);
    }
}

void EditorApplication::about() {
    if (prompts_.showAbout() == AboutDialog::supportButton) {
        const std::string address = AboutDialog::supportAddress().toStdString();
        if (!openHelpPage(std::nullopt, "mailto:" + address)) {
            showModuleMessage("No mail program could be started to write to " + address + ".",
                              MessageIcon::Error);
        }
    }
}

void EditorApplication::resizePanorama() {
    PaintedSixImage* document = engine_.document();
    if (document == nullptr) {
        return;
    }
    if (const std::optional<IntSize> size =
            prompts_.askResizePanorama(document->faceSize(CubeFace::Front))) {
        engine_.resizePanorama(*size);
    } else {
        window_.requestRedraw();
    }
}

void EditorApplication::toggleRuntimeDebugging() {
    setRuntimeDebugging(!runtimeDebugging());
    showModuleMessage(runtimeDebugging() ? "Run-time debugging ON" : "Run-time debugging OFF");
}

void EditorApplication::openProductPage() {
    const std::string& address = productPageAddress();
    if (!openHelpPage(productPageName, address)) {
        showModuleMessage("Could not open Web browser to go to " + address + "\n\n" +
                              noBrowserText(address),
                          MessageIcon::Error);
    }
}

void EditorApplication::showMenu(ViewWidget::Menu menu, QPoint globalPosition) {
    MainMenus& menus = window_.menus();
    QMenu* shown = menu == ViewWidget::Menu::File   ? menus.fileMenu()
                   : menu == ViewWidget::Menu::Help ? menus.helpMenu()
                                                    : menus.paintMenu();
    shown->exec(globalPosition);
}

void EditorApplication::endBySignal() {
    loop_.finishLaunchCheck();
    loop_.run([this] { engine_.endWithoutAsking(); });
    loop_.stop();
    window_.allowClose();
    window_.close();
    QApplication::quit();
}

void EditorApplication::requestClose() {
    loop_.finishLaunchCheck();
    bool closing = false;
    if (!loop_.run([this, &closing] { closing = engine_.requestClose(); })) {
        return;
    }
    if (!closing) {
        return;
    }
    loop_.stop();
    window_.allowClose();
    window_.close();
    QApplication::quit();
}
