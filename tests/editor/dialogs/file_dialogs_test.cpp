// The open and save dialogs through the prompts, the save dialog's "Options..." button for
// every save type, and "PCX File options" with what it stores.
#include "dialog_test_support.h"
#include "documents/dialog_entries.h"
#include "documents/standard_file_types.h"
#include "editor/dialogs/existing_file_dialog.h"
#include "editor/dialogs/panorama_file_dialog.h"
#include "editor/dialogs/pcx_options_dialog.h"
#include "editor/dialogs/qt_prompts.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

FileDialogRequest saveRequest(int selected, const QString& folder = {}) {
    FileDialogRequest request;
    request.entries = saveDialogEntries(standardFileTypes());
    request.selectedEntry = selected;
    request.initialFolder = folder.toStdString();
    return request;
}

std::int32_t storedNumber(const char* name) {
    return readSettingNumber(name, IfMissing::Silent).value_or(-1);
}

std::string storedText(const char* name) {
    return readSettingString(name, IfMissing::Silent).value_or("(none)");
}

// The path of a folder of the test's own settings, with a file in it.
QString makeFile(const PrivateSettings& settings, const QString& name) {
    const QString path = settings.folder() + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("\0\0\0", 3);
    }
    return path;
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { modalFailures().clear(); }
    void cleanup() { QVERIFY2(modalFailures().isEmpty(), qPrintable(modalFailures().join('\n'))); }

    void optionsEnabledOnlyForQuakePcx_data();
    void optionsEnabledOnlyForQuakePcx();
    void openReturnsTheNameAndTheEntry();
    void saveReturnsTheTypedNameAndCancelNone();
    void withoutAFolderDialogsStartInTheWorkingFolder();
    void optionsOpensPcxOptionsOwnedByTheChild();
    void pcxOptionsStore();
    void pcxStrengthTyped_data();
    void pcxStrengthTyped();
    void pcxColormapBrowseAndDefault();
};

void FileDialogsTest::optionsEnabledOnlyForQuakePcx_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("enabled");
    const FileTypeTable& table = standardFileTypes();
    for (int i = 0; i < table.saveCount(); ++i) {
        QTest::newRow(table.saveType(i).description.c_str())
            << i << (table.saveType(i).description == "QuakeII, Targa & PCX");
    }
}

void FileDialogsTest::optionsEnabledOnlyForQuakePcx() {
    QFETCH(int, entry);
    QFETCH(bool, enabled);
    // Preselected when the dialog opens, and picked by the user in the type list.
    PanoramaFileDialog preselected(nullptr, PanoramaFileDialog::Purpose::Save, saveRequest(entry));
    auto* options = child<QPushButton>(child<QWidget>(&preselected, "SAVEASOPTIONS"), 1004);
    QVERIFY(options != nullptr);
    QCOMPARE(options->text(), QStringLiteral("Options..."));
    QCOMPARE(options->isEnabled(), enabled);
    const int other = entry == 2 ? 0 : 2;
    PanoramaFileDialog picked(nullptr, PanoramaFileDialog::Purpose::Save, saveRequest(other));
    picked.show();
    auto* types = picked.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    // Picked with the keys, from the top of the list.
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 0; i < entry; ++i) {
        QTest::keyClick(types, Qt::Key_Down);
    }
    QCOMPARE(picked.selectedEntry(), entry);
    QCOMPARE(child<QPushButton>(&picked, 1004)->isEnabled(), enabled);
}

void FileDialogsTest::openReturnsTheNameAndTheEntry() {
    const PrivateSettings settings;
    const QString file = makeFile(settings, QStringLiteral("sky_FR.png"));
    QtPrompts prompts;
    FileDialogRequest request;
    request.entries = openDialogEntries(standardFileTypes());
    request.selectedEntry = 3;
    request.initialFolder = settings.folder().toStdString();
    QString folder, filter, title;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        // The fifth type, after "All panoramas".
        dialog->selectNameFilter(dialog->nameFilters().at(5));
        // A name that need not exist.
        dialog->selectFile(settings.folder() + QStringLiteral("/missing_FR.jpg"));
        static_cast<QDialog*>(dialog)->accept(); // the dialog's own, as its button does
    });
    const std::optional<FileDialogChoice> choice = prompts.chooseFileToOpen(request);
    QCOMPARE(title, QStringLiteral("Open"));
    QCOMPARE(folder, settings.folder());
    QCOMPARE(filter, QStringLiteral("VRML Background, PNG (*_FR.png)"));
    QVERIFY(choice.has_value());
    QCOMPARE(QString::fromStdString(choice->fileName),
             settings.folder() + QStringLiteral("/missing_FR.jpg"));
    QCOMPARE(choice->entry, 4);
    QVERIFY(QFile::exists(file));

    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QCOMPARE(prompts.chooseFileToOpen(request), std::nullopt);
}

void FileDialogsTest::saveReturnsTheTypedNameAndCancelNone() {
    const PrivateSettings settings;
    // An existing file is replaced without a question.
    makeFile(settings, QStringLiteral("sky.wrl"));
    QtPrompts prompts;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral("sky.wrl"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<FileDialogChoice> choice =
        prompts.chooseFileToSave(saveRequest(3, settings.folder()));
    QVERIFY(choice.has_value());
    QCOMPARE(QString::fromStdString(choice->fileName),
             settings.folder() + QStringLiteral("/sky.wrl"));
    QCOMPARE(choice->entry, 3);

    whenModal<QFileDialog>([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(prompts.chooseFileToSave(saveRequest(3, settings.folder())), std::nullopt);
}

void FileDialogsTest::withoutAFolderDialogsStartInTheWorkingFolder() {
    // Not where an earlier dialog went and was cancelled: nothing succeeded there.
    const PrivateSettings settings;
    const QString visited = settings.folder() + QStringLiteral("/visited");
    QVERIFY(QDir().mkpath(visited));
    QtPrompts prompts;
    const auto goThereAndCancel = [&](QFileDialog* dialog) {
        dialog->setDirectory(visited);
        dialog->reject();
    };
    whenModal<QFileDialog>(goThereAndCancel);
    QCOMPARE(prompts.chooseFileToOpen(saveRequest(0, settings.folder())), std::nullopt);
    const auto folderShown = [&](const std::function<void()>& runDialog) {
        QString shown;
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        runDialog();
        return shown;
    };
    const QString working = QDir::currentPath();
    QCOMPARE(folderShown([&] { prompts.chooseFileToOpen(saveRequest(0)); }), working);
    whenModal<QFileDialog>(goThereAndCancel);
    QCOMPARE(prompts.chooseFileToSave(saveRequest(0, settings.folder())), std::nullopt);
    QCOMPARE(folderShown([&] { prompts.chooseFileToSave(saveRequest(0)); }), working);
    whenModal<QFileDialog>(goThereAndCancel);
    chooseFolder(nullptr, QStringLiteral("Select Plugin Path"), settings.folder());
    QCOMPARE(folderShown([] { chooseFolder(nullptr, QStringLiteral("Select Plugin Path"), {}); }),
             working);
    whenModal<QFileDialog>(goThereAndCancel);
    chooseExistingFile(nullptr, QStringLiteral("Select Paint Program"), {}, settings.folder());
    QCOMPARE(folderShown([] {
                 chooseExistingFile(nullptr, QStringLiteral("Select Paint Program"), {}, {});
             }),
             working);
}

void FileDialogsTest::optionsOpensPcxOptionsOwnedByTheChild() {
    const PrivateSettings settings;
    QtPrompts prompts;
    QWidget* optionsOwner = nullptr;
    QString caption;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        whenModal([&](QWidget* options) {
            optionsOwner = options->parentWidget();
            caption = options->windowTitle();
            QTest::mouseClick(child<QPushButton>(options, 1009), Qt::LeftButton); // None
            QTest::mouseClick(child<QPushButton>(options, 1), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(dialog, 1004), Qt::LeftButton);
        QVERIFY(optionsOwner == child<QWidget>(dialog, "SAVEASOPTIONS"));
        dialog->reject();
    });
    QCOMPARE(prompts.chooseFileToSave(saveRequest(2)), std::nullopt);
    QCOMPARE(caption, QStringLiteral("PCX File options"));
    QCOMPARE(storedNumber("PCXDither"), 0);
    QCOMPARE(storedNumber("PCXResize"), 1);
}

void FileDialogsTest::pcxOptionsStore() {
    const PrivateSettings settings;
    {
        // Stored values are shown; OK stores the slider and the check box.
        writeSettingNumber("PCXDither", 42);
        writeSettingNumber("PCXResize", 0);
        PcxOptionsDialog dialog(nullptr);
        dialog.show();
        QCOMPARE(child<QLineEdit>(&dialog, 1014)->text(), QStringLiteral("42"));
        QCOMPARE(child<QSlider>(&dialog, 1006)->value(), 42);
        QVERIFY(!child<QCheckBox>(&dialog, 1002)->isChecked());
        QTest::mouseClick(child<QPushButton>(&dialog, 1010), Qt::LeftButton); // Full
        QCOMPARE(child<QLineEdit>(&dialog, 1014)->text(), QStringLiteral("255"));
        child<QCheckBox>(&dialog, 1002)->click();
        QTest::mouseClick(child<QPushButton>(&dialog, 1), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(storedNumber("PCXDither"), 255);
        QCOMPARE(storedNumber("PCXResize"), 1);
    }
    {
        // The slider's keys move the number; closing the dialog stores nothing.
        PcxOptionsDialog dialog(nullptr);
        dialog.show();
        auto* slider = child<QSlider>(&dialog, 1006);
        QTest::keyClick(slider, Qt::Key_PageDown);
        QCOMPARE(child<QLineEdit>(&dialog, 1014)->text(), QStringLiteral("245"));
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(child<QLineEdit>(&dialog, 1014)->text(), QStringLiteral("244"));
        dialog.reject();
        QCOMPARE(storedNumber("PCXDither"), 255);
    }
}

void FileDialogsTest::pcxStrengthTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("field");
    QTest::newRow("77 moves the slider") << "77" << 77 << "77";
    QTest::newRow("0") << "0" << 0 << "0";
    QTest::newRow("255") << "255" << 255 << "255";
    // Each key counts: "25" moves the slider, "256" is put back to it.
    QTest::newRow("256 puts the slider's 25 back") << "256" << 25 << "25";
    QTest::newRow("not a number") << "x" << 160 << "160";
}

void FileDialogsTest::pcxStrengthTyped() {
    QFETCH(QString, typed);
    QFETCH(int, slider);
    QFETCH(QString, field);
    const PrivateSettings settings;
    PcxOptionsDialog dialog(nullptr);
    dialog.show();
    auto* edit = child<QLineEdit>(&dialog, 1014);
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(child<QSlider>(&dialog, 1006)->value(), slider);
    QCOMPARE(edit->text(), field);
}

void FileDialogsTest::pcxColormapBrowseAndDefault() {
    const PrivateSettings settings;
    const QString colormap = makeFile(settings, QStringLiteral("game.act"));
    PcxOptionsDialog dialog(nullptr);
    dialog.show();
    QCOMPARE(child<QLabel>(&dialog, 1005)->text(), QStringLiteral("QuakeII Palette"));
    QString title;
    QStringList filters;
    whenModal<QFileDialog>([&](QFileDialog* browse) {
        title = browse->windowTitle();
        filters = browse->nameFilters();
        acceptChoosing(browse, colormap);
    });
    QTest::mouseClick(child<QPushButton>(&dialog, 1001), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Use colormap..."));
    QCOMPARE(filters, QStringList{QStringLiteral("Colormap files (*.pal *.act)")});
    // Stored at once, before OK.
    QCOMPARE(QString::fromStdString(storedText("PCXColormap")), colormap);
    QCOMPARE(child<QLabel>(&dialog, 1005)->text(), QStringLiteral("game.act"));

    // Browse starts at the stored file; cancelling it changes nothing.
    QString selected;
    whenModal<QFileDialog>([&](QFileDialog* browse) {
        selected = browse->selectedFiles().value(0);
        browse->reject();
    });
    QTest::mouseClick(child<QPushButton>(&dialog, 1001), Qt::LeftButton);
    QCOMPARE(selected, colormap);
    QCOMPARE(QString::fromStdString(storedText("PCXColormap")), colormap);

    QTest::mouseClick(child<QPushButton>(&dialog, 1004), Qt::LeftButton); // Default
    QCOMPARE(storedText("PCXColormap"), std::string());
    QCOMPARE(child<QLabel>(&dialog, 1005)->text(), QStringLiteral("QuakeII Palette"));
}

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
