#include "editor/dialogs/resource_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <vector>

namespace {

const char* const idProperty = "controlId";

int controlId(const QObject* object) {
    return object->property(idProperty).toInt();
}

// The width a control needs to show its whole text on one line.
int neededWidth(const QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap() || !label->pixmap().isNull()) {
            return 0;
        }
        return label->sizeHint().width();
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(widget)) {
        return check->sizeHint().width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        // The text and the button's frame; the style's minimum width of a button is no need.
        return metrics.horizontalAdvance(shownText(button->text())) +
               2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return metrics.horizontalAdvance(group->title()) + metrics.averageCharWidth() * 3;
    }
    return 0;
}

bool overlapVertically(const QRect& a, const QRect& b) {
    return a.top() < b.bottom() && b.top() < a.bottom();
}

} // namespace

QString shownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

ResourceDialog::ResourceDialog(QWidget* parent, const QString& resourceName, const QString& caption,
                               double points)
    : QDialog(parent), units_(dialogFont(points)) {
    setObjectName(resourceName);
    setWindowTitle(caption);
    setFont(dialogFont(points));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QWidget* ResourceDialog::control(int id) const {
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void ResourceDialog::place(QWidget* widget, int id, int x, int y, int width, int height) {
    widget->setParent(this);
    if (id != 0) {
        widget->setObjectName(QString::number(id));
        widget->setProperty(idProperty, id);
    }
    widget->setGeometry(units_.rect(x, y, width, height));
}

QGroupBox* ResourceDialog::addGroup(const QString& text, int x, int y, int width, int height) {
    auto* group = new QGroupBox(text, this);
    place(group, 0, x, y, width, height);
    // A frame drawn under the controls, as a group box of a dialog resource: it takes no
    // focus and holds no children.
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QLabel* ResourceDialog::addLabel(int id, const QString& text, int x, int y, int width, int height) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    place(label, id, x, y, width, height);
    return label;
}

QLineEdit* ResourceDialog::addEdit(int id, int x, int y, int width, int height) {
    auto* edit = new QLineEdit(this);
    place(edit, id, x, y, width, height);
    watchEdit(edit, id);
    return edit;
}

QPushButton* ResourceDialog::addButton(int id, const QString& text, int x, int y, int width,
                                       int height, bool isDefault) {
    auto* button = new QPushButton(text, this);
    place(button, id, x, y, width, height);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    connect(button, &QPushButton::clicked, this, [this, id] {
        if (auto* focused = qobject_cast<QLineEdit*>(focusWidget())) {
            editLeft(focused);
        }
        buttonPressed(id);
    });
    return button;
}

QCheckBox* ResourceDialog::addCheck(int id, const QString& text, int x, int y, int width,
                                    int height) {
    auto* check = new QCheckBox(text, this);
    place(check, id, x, y, width, height);
    return check;
}

void ResourceDialog::watchEdit(QLineEdit* edit, int id) {
    edit->setProperty(idProperty, id);
    edit->installEventFilter(this);
}

bool ResourceDialog::eventFilter(QObject* watched, QEvent* event) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched);
        edit != nullptr && event->type() == QEvent::FocusOut) {
        editLeft(edit);
    }
    return QDialog::eventFilter(watched, event);
}

void ResourceDialog::editLeft(QLineEdit* edit) {
    // Only an edit the user changed: a focus that merely passes through an edit must not
    // recompute what the other controls hold from it (Tab past the height of Resize
    // Panorama would otherwise change the width typed before).
    if (controlId(edit) != 0 && edit->isModified()) {
        edit->setModified(false);
        editLostFocus(controlId(edit));
    }
}

void ResourceDialog::editLostFocus(int) {}

void ResourceDialog::buttonPressed(int) {}

void ResourceDialog::widenForTexts() {
    std::vector<QWidget*> controls;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        controls.push_back(child);
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().left() < b->geometry().left();
    });
    for (QWidget* control : controls) {
        // A one-line label lower than its font: the line grows downwards.
        if (auto* label = qobject_cast<QLabel*>(control);
            label != nullptr && !label->wordWrap() && label->pixmap().isNull()) {
            label->resize(label->width(), std::max(label->height(), label->sizeHint().height()));
        }
        const QRect before = control->geometry();
        const int extra = neededWidth(control) - before.width();
        if (extra <= 0) {
            continue;
        }
        control->resize(before.width() + extra, before.height());
        // What starts right of the old edge in the same row moves along; a group box that
        // holds the control grows with it.
        for (QWidget* other : controls) {
            const QRect rect = other->geometry();
            if (other == control || !overlapVertically(rect, before)) {
                continue;
            }
            if (rect.left() >= before.right()) {
                other->move(rect.left() + extra, rect.top());
            } else if (qobject_cast<QGroupBox*>(other) != nullptr && rect.left() <= before.left() &&
                       rect.right() >= before.right()) {
                other->resize(rect.width() + extra, rect.height());
            }
        }
    }
}

void ResourceDialog::finishLayout(int width, int height) {
    const QSize designed(units_.x(width), units_.y(height));
    int rightmost = 0;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        rightmost = std::max(rightmost, child->geometry().right());
    }
    const int margin = std::max(designed.width() - 1 - rightmost, units_.x(4));
    widenForTexts();
    int widened = 0;
    int lowest = 0;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        widened = std::max(widened, child->geometry().right());
        lowest = std::max(lowest, child->geometry().bottom());
    }
    setFixedSize(std::max(designed.width(), widened + 1 + margin),
                 std::max(designed.height(), lowest + 1 + units_.y(4)));
}

void ResourceDialog::endAs(DialogOutcome outcome) {
    switch (outcome) {
    case DialogOutcome::Accepted:
        accept();
        break;
    case DialogOutcome::Cancelled:
        reject();
        break;
    case DialogOutcome::Open:
        break;
    }
}
