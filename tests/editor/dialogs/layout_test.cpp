// Every dialog as the user sees it: no text cut off, no control over another, and a
// screenshot of each in the build tree (screenshots/<resource>.png) to look at.
#include "dialog_test_support.h"
#include "documents/dialog_entries.h"
#include "documents/standard_file_types.h"
#include "editor/dialogs/about_dialog.h"
#include "editor/dialogs/choose_size_dialog.h"
#include "editor/dialogs/field_of_view_dialog.h"
#include "editor/dialogs/new_panorama_dialog.h"
#include "editor/dialogs/panorama_file_dialog.h"
#include "editor/dialogs/pcx_options_dialog.h"
#include "editor/dialogs/preferences_dialog.h"
#include "editor/dialogs/resize_panorama_dialog.h"
#include "halvoren_editor_resources.h"
#include "platform/module_resources.h"
#include "tests/support/captured_messages.h"

#include <QMessageBox>
#include <QTest>
#include <functional>
#include <memory>

using DialogMaker = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(DialogMaker)

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The program's own pictures, as the program installs them (the About box's logo).
    void initTestCase() { setModuleResources(&editorResources()); }
    void textsFit_data();
    void textsFit();
    void tabOrder_data() { textsFit_data(); }
    void tabOrder();
};

void LayoutTest::textsFit_data() {
    QTest::addColumn<DialogMaker>("make");
    // The controls Tab walks through from the first, round to the first again.
    QTest::addColumn<QStringList>("tabs");
    static IntSize remembered{1024, 768};
    QTest::newRow("GETFOV") << DialogMaker([] {
        return std::make_unique<FieldOfViewDialog>(nullptr, 179);
    }) << QStringList({"1070", "1", "1070"});
    QTest::newRow("GETSIZEFOV") << DialogMaker([] {
        return std::make_unique<ChooseSizeDialog>(nullptr, IntSize{2048, 2048},
                                                  IntSize{19999, 19999}, remembered);
    }) << QStringList({"1039", "1040", "1041", "1038", "1037", "1039"});
    QTest::newRow("NEWDIALOG") << DialogMaker([] {
        return std::make_unique<NewPanoramaDialog>(nullptr, remembered);
    }) << QStringList({"1044", "1032", "1036", "1035", "1044"});
    QTest::newRow("RESAMPLE") << DialogMaker([] {
        return std::make_unique<ResizePanoramaDialog>(nullptr, IntSize{2048, 2048});
    }) << QStringList({"1075", "1078", "1079", "1", "2", "1075"});
    QTest::newRow("PCXOPTIONS") << DialogMaker([] {
        return std::make_unique<PcxOptionsDialog>(nullptr);
    }) << QStringList({"1001", "1004", "1006", "1014", "1009", "1010", "1002", "1", "1001"});
    QTest::newRow("PREFSDIALOG") << DialogMaker([] {
        return std::make_unique<PreferencesDialog>(nullptr);
    }) << QStringList({"1047", "1050", "1048", "1051", "1049", "1045", "1046", "1047"});
    QTest::newRow("ABOUT") << DialogMaker([] { return std::make_unique<AboutDialog>(nullptr); })
                           << QStringList({"1065", "1", "1065"});
    QTest::newRow("SaveDialog") << DialogMaker([] {
        FileDialogRequest request;
        request.entries = saveDialogEntries(standardFileTypes());
        request.selectedEntry = 2;
        return std::make_unique<PanoramaFileDialog>(nullptr, PanoramaFileDialog::Purpose::Save,
                                                    request);
    }) << QStringList();
    QTest::newRow("MessageBox") << DialogMaker([] {
        return std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Halvoren"),
                                             QStringLiteral("Save changes to Halvoren file?"),
                                             QMessageBox::Yes | QMessageBox::No |
                                                 QMessageBox::Cancel);
    }) << QStringList();
}

void LayoutTest::textsFit() {
    QFETCH(DialogMaker, make);
    const PrivateSettings settings;
    const CapturedMessages boxes; // the Preferences' missing values
    const std::unique_ptr<QWidget> dialog = make();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    saveScreenshot(dialog.get(), name);
    if (name == QStringLiteral("SaveDialog") || name == QStringLiteral("MessageBox")) {
        return; // Qt's own layouts: the pictures show "Options..." and a question box.
    }
    const QStringList cut = cutTexts(dialog.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    const QStringList overlapping = overlappingControls(dialog.get());
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join('\n')));
}

void LayoutTest::tabOrder() {
    QFETCH(DialogMaker, make);
    QFETCH(QStringList, tabs);
    if (tabs.isEmpty()) {
        return; // Qt's own dialog
    }
    const PrivateSettings settings;
    const CapturedMessages boxes;
    const std::unique_ptr<QWidget> dialog = make();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    activate(dialog.get());
    child<QWidget>(dialog.get(), tabs.first())->setFocus(Qt::TabFocusReason);
    QStringList walked{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < tabs.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(walked, tabs);
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
