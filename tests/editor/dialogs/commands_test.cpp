// The dialogs of the editor's own commands through the prompts: Resize Panorama, the
// Preferences with both browse dialogs, and About.
#include "dialog_test_support.h"
#include "editor/dialogs/about_dialog.h"
#include "editor/dialogs/qt_message_sink.h"
#include "editor/dialogs/qt_prompts.h"
#include "editor/dialogs/resize_panorama_dialog.h"
#include "halvoren_editor_resources.h"
#include "platform/module_resources.h"
#include "platform/settings_store.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

QStringList texts(QWidget* dialog, std::initializer_list<int> ids) {
    QStringList result;
    for (const int id : ids) {
        QWidget* widget = child<QWidget>(dialog, id);
        // An editable combo box's text is its edit's.
        if (const auto* box = qobject_cast<QComboBox*>(widget)) {
            result.push_back(box->currentText());
            continue;
        }
        result.push_back(widget == nullptr ? QStringLiteral("(none)")
                                           : widget->property("text").toString());
    }
    return result;
}

std::optional<std::int32_t> storedShift() {
    return readSettingNumber("shiftAmount", IfMissing::Silent);
}

// The names a file dialog lists in a folder, once its file system model has read it.
QStringList filesListed(QFileDialog* dialog, const QString& path) {
    QAbstractProxyModel* shown = dialog->proxyModel();
    auto* files = qobject_cast<QFileSystemModel*>(shown->sourceModel());
    const QModelIndex folder = files->index(path);
    // The model reads the folder in a thread of its own; wait until it has.
    static_cast<void>(QTest::qWaitFor([&] { return files->rowCount(folder) >= 2; }, 30'000));
    QStringList names;
    const QModelIndex root = shown->mapFromSource(folder);
    for (int row = 0; row < shown->rowCount(root); ++row) {
        names.push_back(shown->index(row, 0, root).data().toString());
    }
    names.sort();
    return names;
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The program's own pictures, as the program installs them (the About box's logo).
    void initTestCase() { setModuleResources(&editorResources()); }
    void init() { modalFailures().clear(); }
    void cleanup() { QVERIFY2(modalFailures().isEmpty(), qPrintable(modalFailures().join('\n'))); }

    void resizeShowsTheSizesAndKeepsProportions();
    void resizeCancel();
    void resizeResetsASizeBeyondMemory();
    void preferencesShift_data();
    void preferencesShift();
    void preferencesBrowse();
    void preferencesCancel();
    void about_data();
    void about();
};

void CommandsTest::resizeShowsTheSizesAndKeepsProportions() {
    QtPrompts prompts;
    QStringList current, edited;
    whenModal([&](QWidget* dialog) {
        current = texts(dialog, {1072, 1082, 1073, 1081, 1075, 1078, 1083, 1074, 1084});
        QVERIFY(child<QCheckBox>(dialog, 1079)->isChecked());
        typeAndLeave(dialog, 1075, QStringLiteral("333"));
        edited = texts(dialog, {1075, 1078, 1083, 1074, 1084});
        press(dialog, 1);
    });
    const std::optional<IntSize> size = prompts.askResizePanorama({1000, 500});
    QCOMPARE(current, QStringList({"1000 x 500 x 6  =", "8.6 MB", "4000 x 2000  =", "22.9 MB",
                                   "1000", "500", "8.6 MB", "4000 x 2000  =", "22.9 MB"}));
    QCOMPARE(edited, QStringList({"333", "166", "0.9 MB", "1332 x 666 = ", "2.5 MB"}));
    QVERIFY(size.has_value());
    QCOMPARE(QSize(size->width, size->height), QSize(333, 166));

    // Without proportions the other side stays.
    whenModal([&](QWidget* dialog) {
        child<QCheckBox>(dialog, 1079)->click();
        typeAndLeave(dialog, 1078, QStringLiteral("256"));
        typeAndLeave(dialog, 1075, QStringLiteral("512"));
        press(dialog, 1);
    });
    const std::optional<IntSize> free = prompts.askResizePanorama({1024, 1024});
    QVERIFY(free.has_value());
    QCOMPARE(QSize(free->width, free->height), QSize(512, 256));
}

void CommandsTest::resizeCancel() {
    QtPrompts prompts;
    whenModal([](QWidget* dialog) {
        typeAndLeave(dialog, 1075, QStringLiteral("64"));
        press(dialog, 2);
    });
    QCOMPARE(prompts.askResizePanorama({256, 256}), std::nullopt);
}

void CommandsTest::resizeResetsASizeBeyondMemory() {
    const MessageSink previous = installQtMessageSink();
    // 64 MB free and no swap: ⌊√((64 MB − 2 MB) / 18)⌋ = 1900.
    ResizePanoramaDialog dialog(nullptr, {512, 512}, [] {
        return std::optional<AvailableMemory>({.physical = 64u << 20, .pageFile = 0});
    });
    QString told;
    QStringList reset;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        told = box->text();
        reset = texts(&dialog, {1075, 1078});
        box->accept();
    });
    dialog.show();
    child<QLineEdit>(&dialog, 1075)->setText(QStringLiteral("4096"));
    child<QLineEdit>(&dialog, 1078)->setText(QStringLiteral("4096"));
    press(&dialog, 1);
    setMessageSink(previous);
    QCOMPARE(told, QStringLiteral("Insufficient memory; size reset"));
    QCOMPARE(reset, QStringList({"1900", "1900"}));
    QVERIFY(dialog.isVisible()); // open for the user to accept or change it
    press(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QSize(dialog.newSize().width, dialog.newSize().height), QSize(1900, 1900));
}

void CommandsTest::preferencesShift_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored"); // -1: nothing stored
    QTest::newRow("30.7 stores 30") << "30.7" << 30;
    QTest::newRow("180 stores nothing") << "180" << -1;
    QTest::newRow("5 stores nothing") << "5" << -1;
}

void CommandsTest::preferencesShift() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    const PrivateSettings settings;
    settings.setMachine(R"({"PaintApp": "/usr/bin/paint", "PluginPath": "/opt/plugins"})");
    QtPrompts prompts;
    QStringList shown;
    QString caption;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        shown = texts(dialog, {1047, 1048, 1049});
        typeAndLeave(dialog, 1049, typed);
        press(dialog, 1045);
    });
    QCOMPARE(prompts.showPreferences(), 1045);
    QCOMPARE(caption, QStringLiteral("Halvoren Preferences"));
    QCOMPARE(shown, QStringList({"/usr/bin/paint", "/opt/plugins", "45"}));
    QCOMPARE(storedShift(), stored == -1 ? std::nullopt : std::optional<std::int32_t>(stored));
}

void CommandsTest::preferencesBrowse() {
    const PrivateSettings settings;
    const QString folder = settings.folder();
    QDir(folder).mkpath(QStringLiteral("bin"));
    QDir(folder).mkpath(QStringLiteral("plug-ins"));
    QFile program(folder + QStringLiteral("/bin/paint"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile text(folder + QStringLiteral("/bin/notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    settings.setMachine(R"({"PaintApp": ")" + (folder + QStringLiteral("/bin/old")).toStdString() +
                        R"(", "PluginPath": "/opt/plugins"})");
    QtPrompts prompts;
    QString programTitle, folderTitle, startFolder;
    QStringList filters, listed, listedAll, edits;
    whenModal([&](QWidget* dialog) {
        whenModal<QFileDialog>([&](QFileDialog* browse) {
            programTitle = browse->windowTitle();
            filters = browse->nameFilters();
            startFolder = browse->directory().absolutePath();
            listed = filesListed(browse, folder + QStringLiteral("/bin"));
            // "All Files", picked from the type list with the keys.
            auto* types = browse->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QTest::keyClick(types, Qt::Key_Down);
            listedAll = filesListed(browse, folder + QStringLiteral("/bin"));
            acceptChoosing(browse, folder + QStringLiteral("/bin/paint"));
        });
        press(dialog, 1050);
        whenModal<QFileDialog>([&](QFileDialog* browse) {
            folderTitle = browse->windowTitle();
            acceptChoosing(browse, folder + QStringLiteral("/plug-ins"));
        });
        press(dialog, 1051);
        edits = texts(dialog, {1047, 1048});
        press(dialog, 1046);
    });
    QCOMPARE(prompts.showPreferences(), 1046);
    QCOMPARE(programTitle, QStringLiteral("Select Paint Program"));
    QCOMPARE(filters, QStringList({"Programs (*)", "All Files (*)"}));
    QCOMPARE(startFolder, folder + QStringLiteral("/bin"));
    QCOMPARE(listedAll, QStringList({"notes.txt", "paint"}));
    QCOMPARE(folderTitle, QStringLiteral("Select Plugin Path"));
    QCOMPARE(listed, QStringList({"paint"})); // "Programs": only what may be run
    QCOMPARE(edits, QStringList({folder + QStringLiteral("/bin/paint"),
                                 folder + QStringLiteral("/plug-ins")}));
    // Cancelled: nothing stored.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/user/Ortlan/Halvoren/settings.json")));
}

void CommandsTest::preferencesCancel() {
    const PrivateSettings settings;
    settings.setMachine(R"({"PaintApp": "/usr/bin/paint", "PluginPath": "/opt/plugins"})");
    QtPrompts prompts;
    whenModal([](QWidget* dialog) {
        typeAndLeave(dialog, 1049, QStringLiteral("90"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(prompts.showPreferences(), 1046);
    QCOMPARE(storedShift(), std::nullopt);
}

void CommandsTest::about_data() {
    QTest::addColumn<int>("press"); // -1: Escape
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << 1 << 1;
    QTest::newRow("the support address") << 1065 << 1065;
    QTest::newRow("closed") << -1 << 2;
}

void CommandsTest::about() {
    QFETCH(int, press);
    QFETCH(int, result);
    QtPrompts prompts;
    QStringList shown;
    QString caption;
    whenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        shown = texts(dialog, {1063, 1065});
        QVERIFY(!child<QLabel>(dialog, 161)->pixmap().isNull());
        QVERIFY(child<QLabel>(dialog, 1064)
                    ->text()
                    .startsWith(
                        QStringLiteral("JFIF image format support based in part on the work of the "
                                       "Independent JPEG Group.")));
        if (press == -1) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            ::press(dialog, press);
        }
    });
    QCOMPARE(prompts.showAbout(), result);
    QCOMPARE(caption, QStringLiteral("About Halvoren"));
    QCOMPARE(shown, QStringList({"Halvoren 1.10", AboutDialog::supportAddress()}));
}

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
