#include "editor/dialogs/widget_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QWidget>

QWidget* WidgetControls::find(int id) const {
    return root_.findChild<QWidget*>(QString::number(id));
}

std::string WidgetControls::text(int id) const {
    QWidget* widget = find(id);
    if (const auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text().toStdString();
    }
    if (const auto* box = qobject_cast<QComboBox*>(widget)) {
        return box->currentText().toStdString();
    }
    if (const auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text().toStdString();
    }
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text().toStdString();
    }
    return {};
}

void WidgetControls::setText(int id, const std::string& text) {
    QWidget* widget = find(id);
    const QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    } else if (auto* box = qobject_cast<QComboBox*>(widget); box != nullptr && box->isEditable()) {
        box->setEditText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    }
}

bool WidgetControls::isChecked(int id) const {
    const auto* button = qobject_cast<QAbstractButton*>(find(id));
    return button != nullptr && button->isChecked();
}

void WidgetControls::setChecked(int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(find(id))) {
        button->setChecked(checked);
    }
}

void WidgetControls::setMarked(int id, bool marked) {
    QWidget* widget = find(id);
    if (widget == nullptr || widget->property("halvorenMarked").toBool() == marked) {
        return;
    }
    widget->setProperty("halvorenMarked", marked);
    // Only the control itself, not its children (a combo box's list).
    widget->setStyleSheet(
        marked ? QStringLiteral("*[halvorenMarked=\"true\"] { border: 2px solid #d00000; }")
               : QString());
    if (marked) {
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->selectAll();
        }
    }
}
