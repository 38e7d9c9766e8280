#include "dialog_test_support.h"

#include "editor/dialogs/resource_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <chrono>

namespace {

// How long a queued action looks for its window before it gives up: far longer than a
// dialog needs to come up, even on a machine busy with other builds (a count of looks ran
// out there before a file dialog appeared, which then stayed open).
constexpr std::chrono::seconds lookupTime{60};

} // namespace

QStringList& modalFailures() {
    static QStringList failures;
    return failures;
}

void whenModal(std::function<void(QWidget*)> action) {
    QWidget* const below = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    const auto giveUp = std::chrono::steady_clock::now() + lookupTime;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, giveUp, below, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != below && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            timer->stop();
            timer->deleteLater();
            modalFailures().push_back(QStringLiteral("no modal window came up"));
            if (modal != nullptr && modal != below) {
                modal->close();
            }
        }
    });
    timer->start();
}

void acceptChoosing(QFileDialog* browse, const QString& path) {
    for (int attempt = 0; attempt < 10 && browse->isVisible(); ++attempt) {
        browse->selectFile(path);
        // The choice may take a turn of the event loop to arrive; accepting goes on regardless.
        static_cast<void>(
            QTest::qWaitFor([&] { return browse->selectedFiles() == QStringList{path}; }, 5000));
        auto* closer = new QTimer(browse);
        closer->setInterval(10);
        QObject::connect(closer, &QTimer::timeout, closer, [browse] {
            for (auto* box : browse->findChildren<QMessageBox*>()) {
                if (box->isVisible()) {
                    box->reject();
                }
            }
        });
        closer->start();
        static_cast<QDialog*>(browse)->accept();
        closer->stop();
        closer->deleteLater();
        if (browse->isVisible()) {
            QTest::qWait(100);
        }
    }
}

void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

void press(QWidget* dialog, int id) {
    auto* button = child<QAbstractButton>(dialog, id);
    if (button == nullptr) {
        modalFailures().push_back(QStringLiteral("no button %1").arg(id));
        dialog->close();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeAndLeave(QWidget* dialog, int id, const QString& text) {
    auto* edit = child<QLineEdit>(dialog, id);
    if (edit == nullptr) {
        modalFailures().push_back(QStringLiteral("no edit %1").arg(id));
        return;
    }
    activate(dialog);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

PrivateSettings::PrivateSettings()
    : oldHome_(qgetenv("HALVOREN_CONFIG_HOME")), oldDirs_(qgetenv("HALVOREN_CONFIG_DIRS")),
      hadHome_(qEnvironmentVariableIsSet("HALVOREN_CONFIG_HOME")),
      hadDirs_(qEnvironmentVariableIsSet("HALVOREN_CONFIG_DIRS")) {
    qputenv("HALVOREN_CONFIG_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("user"))));
    qputenv("HALVOREN_CONFIG_DIRS", QFile::encodeName(folder_.filePath(QStringLiteral("machine"))));
}

PrivateSettings::~PrivateSettings() {
    if (hadHome_) {
        qputenv("HALVOREN_CONFIG_HOME", oldHome_);
    } else {
        qunsetenv("HALVOREN_CONFIG_HOME");
    }
    if (hadDirs_) {
        qputenv("HALVOREN_CONFIG_DIRS", oldDirs_);
    } else {
        qunsetenv("HALVOREN_CONFIG_DIRS");
    }
}

void PrivateSettings::setMachine(const std::string& json) const {
    const QString folder = folder_.filePath(QStringLiteral("machine/Ortlan/Halvoren"));
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/settings.json"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(json.data(), qint64(json.size()));
    }
}

QStringList cutTexts(QWidget* window) {
    QStringList cut;
    const auto check = [&cut](const QWidget* widget, const QString& text, int needed, int room) {
        if (needed > room) {
            cut.push_back(QStringLiteral("%1 \"%2\" needs %3, has %4")
                              .arg(widget->objectName(), text)
                              .arg(needed)
                              .arg(room));
        }
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window)) {
            continue;
        }
        const QFontMetrics metrics(widget->font());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull()) {
                continue;
            }
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                check(label, label->text(), label->heightForWidth(room.width()), room.height());
            } else {
                const QSize needed = metrics.size(0, label->text());
                check(label, label->text(), needed.width(), room.width());
                check(label, label->text(), needed.height(), room.height());
            }
        } else if (auto* check_box = qobject_cast<QCheckBox*>(widget)) {
            check(check_box, check_box->text(), check_box->sizeHint().width(), check_box->width());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int frame =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            check(button, button->text(),
                  metrics.horizontalAdvance(shownText(button->text())) + frame, button->width());
            check(button, button->text(), metrics.height(), button->height());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            check(group, group->title(), metrics.horizontalAdvance(group->title()), group->width());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
            check(edit, edit->text(), metrics.horizontalAdvance(edit->text()) + frame,
                  edit->width());
            check(edit, edit->text(), metrics.height(), edit->height());
        }
    }
    return cut;
}

QStringList overlappingControls(QWidget* window) {
    QStringList overlapping;
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isVisibleTo(window) && qobject_cast<QGroupBox*>(widget) == nullptr) {
            controls.push_back(widget);
        }
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->geometry().intersects(controls[j]->geometry())) {
                overlapping.push_back(QStringLiteral("%1 \"%2\" / %3 \"%4\"")
                                          .arg(controls[i]->objectName())
                                          .arg(controls[i]->property("text").toString())
                                          .arg(controls[j]->objectName())
                                          .arg(controls[j]->property("text").toString()));
            }
        }
    }
    return overlapping;
}

QString saveScreenshot(QWidget* window, const QString& name) {
    const QString folder = QStringLiteral(HALVOREN_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    window->grab().save(path);
    return path;
}
