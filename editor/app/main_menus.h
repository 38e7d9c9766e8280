// The main window's menus: File, View and Help in the menu bar, the Paint popup of the control
// bar's Paint button, and the window's accelerators. Every action's objectName is its command
// id, so that tests find it; one place (enableAvailable) decides which are enabled.
#pragma once

#include "editor/engine/editor_command.h"

#include <QObject>
#include <functional>
#include <map>
#include <string>

class QAction;
class QMainWindow;
class QMenu;

class MainMenus : public QObject {
    Q_OBJECT

public:
    // Builds the menu bar of window and the window-wide accelerators.
    explicit MainMenus(QMainWindow& window);

    // The action of a command in the menu bar (or the window, for a command without a menu
    // item); none for an unknown id.
    QAction* action(EditorCommand command) const;

    QMenu* fileMenu() const { return fileMenu_; }
    // File > Open Recent, filled from the list each time it opens.
    QMenu* recentMenu() const { return recentMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    // View > Exposure: Brighter, Darker, Reset and the tone curves.
    QMenu* exposureMenu() const { return exposureMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    // "PAINT_POPUP": the one item "Paint this view..".
    QMenu* paintMenu() const { return paintMenu_; }

    // Enables each action whose command is available and greys the others (and a submenu
    // with none enabled); checks each checkable action that isChecked answers true for.
    void enableAvailable(const std::function<bool(EditorCommand)>& isAvailable,
                         const std::function<bool(EditorCommand)>& isChecked);
    // Edit > Undo and Redo with the names of the steps they would take back or do again
    // ("Undo Paint"); plain without one.
    void nameHistorySteps(const std::string& undo, const std::string& redo);

signals:
    // A command was chosen from a menu or with its keys.
    void commandChosen(EditorCommand command);
    // A panorama was chosen in File > Open Recent.
    void recentChosen(const QString& fileName);

private:
    QAction* addCommand(QMenu* menu, const char* text, EditorCommand command);
    void fillRecentMenu();

    std::map<EditorCommand, QAction*> actions_;
    QAction* paintPopupAction_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* exposureMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* paintMenu_ = nullptr;
};
