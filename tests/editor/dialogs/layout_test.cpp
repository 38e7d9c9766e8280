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
};

void LayoutTest::textsFit_data() {
    QTest::addColumn<DialogMaker>("make");
    static IntSize remembered{1024, 768};
    QTest::newRow("GETFOV") << DialogMaker(
        [] { return std::make_unique<FieldOfViewDialog>(nullptr, 179); });
    QTest::newRow("GETSIZEFOV") << DialogMaker([] {
        return std::make_unique<ChooseSizeDialog>(nullptr, IntSize{2048, 2048},
                                                  IntSize{19999, 19999}, remembered);
    });
    QTest::newRow("NEWDIALOG") << DialogMaker(
        [] { return std::make_unique<NewPanoramaDialog>(nullptr, remembered); });
    QTest::newRow("RESAMPLE") << DialogMaker([] {
        return std::make_unique<ResizePanoramaDialog>(nullptr, IntSize{2048, 2048});
    });
    QTest::newRow("PCXOPTIONS") << DialogMaker(
        [] { return std::make_unique<PcxOptionsDialog>(nullptr); });
    QTest::newRow("PREFSDIALOG") << DialogMaker(
        [] { return std::make_unique<PreferencesDialog>(nullptr); });
    QTest::newRow("ABOUT") << DialogMaker([] { return std::make_unique<AboutDialog>(nullptr); });
    QTest::newRow("SaveDialog") << DialogMaker([] {
        FileDialogRequest request;
        request.entries = saveDialogEntries(standardFileTypes());
        request.selectedEntry = 2;
        return std::make_unique<PanoramaFileDialog>(nullptr, PanoramaFileDialog::Purpose::Save,
                                                    request);
    });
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
    if (name == QStringLiteral("SaveDialog")) {
        return; // Qt's own layout; the picture shows where "Options..." sits.
    }
    const QStringList cut = cutTexts(dialog.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    const QStringList overlapping = overlappingControls(dialog.get());
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join('\n')));
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
