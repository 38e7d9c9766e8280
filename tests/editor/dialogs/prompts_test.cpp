// The questions of the engine and the documents, answered through the Qt prompts and the Qt
// message sink: each dialog opened through the interface the core calls, its controls set by
// id, its buttons pressed, and what came back checked.
#include "dialog_test_support.h"
#include "editor/dialogs/qt_message_sink.h"
#include "editor/dialogs/qt_prompts.h"
#include "platform/message_sink.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

QString labelText(QWidget* dialog, int id) {
    auto* label = child<QLabel>(dialog, id);
    return label == nullptr ? QStringLiteral("(none)") : label->text();
}

} // namespace

class PromptsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { modalFailures().clear(); }
    void cleanup() { QVERIFY2(modalFailures().isEmpty(), qPrintable(modalFailures().join('\n'))); }

    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBoxOwner();
    void fieldOfView_data();
    void fieldOfView();
    void fieldOfViewClosed();
    void newPanorama_data();
    void newPanorama();
    void newPanoramaEnterTakesTheTypedSize();
    void chooseSize();
    void chooseSizeCancel();
};

void PromptsTest::messageBoxAnswers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << int(MessageButtons::Ok) << int(QMessageBox::Ok)
                        << int(MessageAnswer::Ok);
    QTest::newRow("Yes") << int(MessageButtons::YesNoCancel) << int(QMessageBox::Yes)
                         << int(MessageAnswer::Yes);
    QTest::newRow("No") << int(MessageButtons::YesNoCancel) << int(QMessageBox::No)
                        << int(MessageAnswer::No);
    QTest::newRow("Cancel") << int(MessageButtons::YesNoCancel) << int(QMessageBox::Cancel)
                            << int(MessageAnswer::Cancel);
    QTest::newRow("Escape answers Cancel")
        << int(MessageButtons::YesNoCancel) << -1 << int(MessageAnswer::Cancel);
    QTest::newRow("Retry") << int(MessageButtons::RetryCancel) << int(QMessageBox::Retry)
                           << int(MessageAnswer::Retry);
}

void PromptsTest::messageBoxAnswers() {
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    const MessageSink previous = installQtMessageSink();
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        defaultButton = box->standardButton(box->defaultButton());
        if (press == -1) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QTest::mouseClick(box->button(QMessageBox::StandardButton(press)), Qt::LeftButton);
        }
    });
    const MessageAnswer given =
        showMessage({.text = "Save changes to sky?",
                     .caption = "Halvoren",
                     .icon = MessageIcon::Warning,
                     .buttons = MessageButtons(buttons),
                     .defaultAnswer = firstButton(MessageButtons(buttons))});
    setMessageSink(previous);
    QCOMPARE(int(given), answer);
    QCOMPARE(caption, QStringLiteral("Halvoren"));
    QCOMPARE(text, QStringLiteral("Save changes to sky?"));
    QCOMPARE(icon, QMessageBox::Warning);
    const QMessageBox::StandardButton first =
        MessageButtons(buttons) == MessageButtons::Ok
            ? QMessageBox::Ok
            : (MessageButtons(buttons) == MessageButtons::RetryCancel ? QMessageBox::Retry
                                                                      : QMessageBox::Yes);
    QCOMPARE(defaultButton, first);
}

void PromptsTest::messageBoxOwner() {
    // The prompts' owner is the main window while it is visible; a box names it as its
    // owner, and a handle that is no window of ours is never taken for one.
    const MessageSink previous = installQtMessageSink();
    QWidget mainWindow;
    QtPrompts prompts(&mainWindow);
    QCOMPARE(prompts.owner(), nullptr);
    mainWindow.show();
    QCOMPARE(prompts.owner(), static_cast<const void*>(&mainWindow));
    QWidget* parent = nullptr;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        parent = box->parentWidget();
        box->accept();
    });
    showMessage({.text = "x", .caption = "c", .owner = prompts.owner()});
    QCOMPARE(parent, &mainWindow);
    int notAWindow = 0;
    QCOMPARE(ownerWidget(&notAWindow), nullptr);
    setMessageSink(previous);
}

void PromptsTest::fieldOfView_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("taken");
    QTest::newRow("0 refused") << "0" << false << 90;
    QTest::newRow("1 accepted") << "1" << true << 1;
    QTest::newRow("179 accepted") << "179" << true << 179;
    // As the box says: up to 179.9 may be typed, and counts by its whole degrees.
    QTest::newRow("179.9 taken as 179") << "179.9" << true << 179;
    QTest::newRow("180 refused") << "180" << false << 90;
}

void PromptsTest::fieldOfView() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, taken);
    const MessageSink previous = installQtMessageSink();
    QtPrompts prompts;
    QString proposed, caption, refusal;
    QStringList labels;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            labels.push_back(label->text());
        }
        proposed = child<QLineEdit>(dialog, 1070)->text();
        child<QLineEdit>(dialog, 1070)->setText(typed);
        if (!accepted) {
            whenModal<QMessageBox>([&](QMessageBox* box) {
                refusal = box->text();
                box->accept();
            });
        }
        press(dialog, 1);
        if (!accepted) {
            // Still open after the box: a value in range ends it.
            QVERIFY(dialog->isVisible());
            child<QLineEdit>(dialog, 1070)->setText(QStringLiteral("90"));
            press(dialog, 1);
        }
    });
    const std::optional<int> degrees = prompts.askVerticalFieldOfView(60);
    setMessageSink(previous);
    QCOMPARE(caption, QStringLiteral("Vertical Field of View"));
    QCOMPARE(proposed, QStringLiteral("60"));
    QVERIFY(degrees.has_value());
    QCOMPARE(*degrees, taken);
    QVERIFY2(labels.contains(QStringLiteral("degrees (1 to 179)")), qPrintable(labels.join('|')));
    QCOMPARE(refusal, accepted
                          ? QString()
                          : QStringLiteral("Field of view must be between 1 and 179.9 degrees"));
}

void PromptsTest::fieldOfViewClosed() {
    QtPrompts prompts;
    whenModal([](QWidget* dialog) {
        child<QLineEdit>(dialog, 1070)->setText(QStringLiteral("120"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(prompts.askVerticalFieldOfView(60), std::nullopt);
}

void PromptsTest::newPanorama_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QSize>("remembered");
    QTest::addColumn<QString>("shown");
    const int empty = int(EditorPrompts::NewPanoramaChoice::NewEmpty);
    QTest::newRow("1024 x 768") << "1024 x 768" << 1032 << empty << QSize(1024, 768)
                                << "x 6  =  13.5 MB";
    QTest::newRow("one number 2048 gives 2048 x 48")
        << "2048" << 1032 << empty << QSize(2048, 48) << "x 6  =  1.7 MB";
    QTest::newRow("512 x 12 refused")
        << "512" << 1032 << empty << QSize(512, 512) << "x 6  =  4.5 MB";
    QTest::newRow("beyond 2048 refused")
        << "4096 x 4096" << 1032 << empty << QSize(512, 512) << "x 6  =  4.5 MB";
    QTest::newRow("Open Template")
        << "256 x 256" << 1036 << int(EditorPrompts::NewPanoramaChoice::OpenTemplate)
        << QSize(256, 256) << "x 6  =  1.1 MB";
    QTest::newRow("Cancel") << "256 x 256" << 1035 << int(EditorPrompts::NewPanoramaChoice::Cancel)
                            << QSize(256, 256) << "x 6  =  1.1 MB";
}

void PromptsTest::newPanorama() {
    QFETCH(QString, typed);
    QFETCH(int, button);
    QFETCH(int, choice);
    QFETCH(QSize, remembered);
    QFETCH(QString, shown);
    QtPrompts prompts;
    IntSize size{512, 512};
    QString proposed, caption, memory;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        proposed = child<QLineEdit>(dialog, 1044)->text();
        typeAndLeave(dialog, 1044, typed);
        memory = labelText(dialog, 1026);
        press(dialog, button);
    });
    const EditorPrompts::NewPanoramaChoice given = prompts.chooseNewPanorama(size);
    QCOMPARE(caption, QStringLiteral("New Panorama"));
    QCOMPARE(proposed, QStringLiteral("512 x 512"));
    QCOMPARE(int(given), choice);
    QCOMPARE(QSize(size.width, size.height), remembered);
    QCOMPARE(memory, shown);
}

void PromptsTest::newPanoramaEnterTakesTheTypedSize() {
    // Enter presses the default button while the edit still has the focus: the typed size
    // counts all the same.
    QtPrompts prompts;
    IntSize size{512, 512};
    whenModal([&](QWidget* dialog) {
        activate(dialog);
        auto* edit = child<QLineEdit>(dialog, 1044);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1024 x 768"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QCOMPARE(int(prompts.chooseNewPanorama(size)), int(EditorPrompts::NewPanoramaChoice::NewEmpty));
    QCOMPARE(QSize(size.width, size.height), QSize(1024, 768));
}

void PromptsTest::chooseSize() {
    QtPrompts prompts;
    IntSize remembered{512, 512};
    QStringList before, after;
    QString caption;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        before = {child<QLineEdit>(dialog, 1039)->text(), child<QLineEdit>(dialog, 1040)->text(),
                  labelText(dialog, 1042), labelText(dialog, 1043), labelText(dialog, 1044)};
        typeAndLeave(dialog, 1039, QStringLiteral("2000"));
        // Outside 9 … 19 999: the height kept.
        typeAndLeave(dialog, 1040, QStringLiteral("8"));
        after = {labelText(dialog, 1042), labelText(dialog, 1043), labelText(dialog, 1044)};
        press(dialog, 1038);
    });
    const std::optional<IntSize> chosen =
        prompts.chooseCanvasSize({1000, 1000}, {1000, 1000}, remembered);
    QCOMPARE(caption, QStringLiteral("Halvoren: Choose size"));
    QCOMPARE(before, QStringList({"1000", "1000", "=  2.9 MB canvas", "90° by 90° field of view",
                                  "Approx. 26.7 MB total memory"}));
    QCOMPARE(after, QStringList({"=  5.7 MB canvas", "127° by 90° field of view",
                                 "Approx. 36.2 MB total memory"}));
    QVERIFY(chosen.has_value());
    QCOMPARE(QSize(chosen->width, chosen->height), QSize(2000, 1000));
    QCOMPARE(QSize(remembered.width, remembered.height), QSize(1000, 1000));
}

void PromptsTest::chooseSizeCancel() {
    QtPrompts prompts;
    IntSize remembered{512, 512};
    whenModal([&](QWidget* dialog) { press(dialog, 1037); });
    QCOMPARE(prompts.chooseCanvasSize({256, 256}, {300, 200}, remembered), std::nullopt);
    whenModal([&](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(prompts.chooseCanvasSize({256, 256}, {300, 200}, remembered), std::nullopt);
}

QTEST_MAIN(PromptsTest)
#include "prompts_test.moc"
