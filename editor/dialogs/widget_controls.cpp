#include "editor/dialogs/widget_controls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

QWidget* WidgetControls::find(int id) const {
    return root_.findChild<QWidget*>(QString::number(id));
}

std::string WidgetControls::text(int id) const {
    QWidget* widget = find(id);
    if (const auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text().toStdString();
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
