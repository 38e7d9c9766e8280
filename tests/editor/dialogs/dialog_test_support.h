// Driving modal dialogs from a test: the code under test waits in a dialog's exec(), and an
// action queued beforehand finds that dialog from the event loop and works its controls.
// Also a private settings store, the texts a dialog cuts off, and screenshots.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <string>

// Runs action on the next modal window that comes up above the one modal now, once it is
// shown. A window that never comes is recorded in modalFailures() and whatever is modal then
// is closed, so that a test fails instead of hanging.
void whenModal(std::function<void(QWidget*)> action);

// The same for a window of type T.
template <class T>
void whenModal(std::function<void(T*)> action) {
    whenModal([action](QWidget* widget) { action(qobject_cast<T*>(widget)); });
}

QStringList& modalFailures();

// The child with this objectName (a control id, say) of the type asked, or none.
template <class T>
T* child(QWidget* parent, const QString& name) {
    return parent == nullptr ? nullptr : parent->findChild<T*>(name);
}
template <class T>
T* child(QWidget* parent, int id) {
    return child<T>(parent, QString::number(id));
}

// Gives the window the keyboard focus, as a click into it would (no window manager here).
void activate(QWidget* window);

// Accepts a file dialog with a path chosen, as a click on its Open button would. The dialog
// may check the path before its folder has been read and answer with a box of its own: such
// a box is closed and the choice made again, so that a test never waits on it.
void acceptChoosing(QFileDialog* browse, const QString& path);

// Presses a button of the dialog with the mouse (a missing button is recorded in
// modalFailures() and the dialog closed).
void press(QWidget* dialog, int id);

// Types text into an edit of the dialog, replacing what it holds, and moves the focus on with
// Tab, as the user would.
void typeAndLeave(QWidget* dialog, int id, const QString& text);

// Settings files of their own: the user's and the machine's, empty until written; the
// variables the store reads are restored afterwards.
class PrivateSettings {
public:
    PrivateSettings();
    ~PrivateSettings();
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

    // Writes a machine-wide file with this JSON text.
    void setMachine(const std::string& json) const;
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QByteArray oldHome_, oldDirs_;
    bool hadHome_, hadDirs_;
};

// The controls of a window whose text does not fit: "1072 \"1024 x 1024 x 6  =\" needs 140,
// has 120". Labels, buttons, check boxes, group boxes and the edits' texts.
QStringList cutTexts(QWidget* window);

// The pairs of a window's own controls that lie over one another (group boxes, which
// surround others, aside): "1075 / 1078".
QStringList overlappingControls(QWidget* window);

// Saves a picture of the window as <test binary dir>/screenshots/<name>.png; its path.
QString saveScreenshot(QWidget* window, const QString& name);
