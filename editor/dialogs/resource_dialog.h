// A dialog laid out as a dialog resource: each control placed in dialog units of the dialog's
// font and named by its numeric id (its objectName), created in tab order. Where a Linux font
// needs more room than the layout gives a text, the control is widened and what lies to its
// right moves along, so that no text is cut.
#pragma once

#include "editor/dialogs/dialog_units.h"
#include "editor/models/dialog_controls.h"

#include <QDialog>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ResourceDialog : public QDialog {
public:
    // resourceName becomes the dialog's objectName; the font is the desktop's sans-serif at
    // points.
    ResourceDialog(QWidget* parent, const QString& resourceName, const QString& caption,
                   double points);

    const DialogUnits& units() const { return units_; }

    // The control with this id, or none.
    QWidget* control(int id) const;

protected:
    // Controls at x, y, width, height in dialog units; id 0 for a control without one.
    QGroupBox* addGroup(const QString& text, int x, int y, int width, int height);
    QLabel* addLabel(int id, const QString& text, int x, int y, int width, int height);
    QLineEdit* addEdit(int id, int x, int y, int width, int height);
    QPushButton* addButton(int id, const QString& text, int x, int y, int width, int height,
                           bool isDefault = false);
    QCheckBox* addCheck(int id, const QString& text, int x, int y, int width, int height);
    // Any other widget, placed the same way.
    void place(QWidget* widget, int id, int x, int y, int width, int height);

    // Fixes the dialog's size at width × height units, after widening the controls whose text
    // would be cut. Call once, after the last control.
    void finishLayout(int width, int height);

    // The dialog's logic: an edit the user changed lost the keyboard focus, a button was
    // pressed. A button pressed while a changed edit has the focus (Enter on the default
    // button) first counts as that edit losing it, so the edit's text is never ignored.
    virtual void editLostFocus(int id);
    virtual void buttonPressed(int id);

    // Ends the dialog accepted or rejected as a model's outcome says; an open one stays.
    void endAs(DialogOutcome outcome);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchEdit(QLineEdit* edit, int id);
    void editLeft(QLineEdit* edit);
    void widenForTexts();

    DialogUnits units_;
};

// The part of a text a control shows: "&OK" shows "OK".
QString shownText(const QString& text);
