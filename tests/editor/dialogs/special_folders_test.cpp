// The file dialogs in a folder whose files may not be read: in /proc, reading kmsg waits for
// the next kernel message, and a dialog that looked into it to find its type froze the editor
// for good. Each dialog here starts in /proc, lists it, and takes what the user types. Run in
// an X server of its own with real key presses; a dialog that freezes ends the run with a
// message instead of hanging it.
#include "dialog_test_support.h"
#include "documents/dialog_entries.h"
#include "documents/standard_file_types.h"
#include "editor/dialogs/existing_file_dialog.h"
#include "editor/dialogs/qt_prompts.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Ends the process with a message when the test has not finished within a minute: a thread
// stuck in a read cannot be woken, and the test must not wait on it for ever.
class FreezeGuard {
public:
    explicit FreezeGuard(const char* what)
        : watcher_([this, what] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL: %s did not finish: frozen, waiting on a file?\n",
                               what);
                  std::fflush(stderr);
                  ::_exit(1);
              }
          }) {}
    ~FreezeGuard() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watcher_.join();
    }
    FreezeGuard(const FreezeGuard&) = delete;
    FreezeGuard& operator=(const FreezeGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};

// Why /proc cannot show the freeze here, or empty when a read of /proc/kmsg would wait: it
// can be opened (as root) and no kernel message is waiting in it. Messages waiting are read
// away first (they stay in the kernel's log, which dmesg shows), so that a read waits until
// the next one comes.
QString whyNoFreezeCanBeShown() {
    const int kmsg = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (kmsg < 0) {
        return QStringLiteral("/proc/kmsg cannot be opened here (it needs root): a read "
                              "that waits cannot be shown");
    }
    char buffer[4096];
    for (int read = 0; read < 10000 && ::read(kmsg, buffer, sizeof buffer) > 0; ++read) {
    }
    pollfd waiting{kmsg, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, 0);
    ::close(kmsg);
    return ready == 0 ? QString()
                      : QStringLiteral("kernel messages keep coming to /proc/kmsg: a read "
                                       "would not wait");
}

// Waits until the dialog has listed /proc, every entry's details included, as the user sees it.
void waitForListing(QFileDialog* dialog) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    QVERIFY(QTest::qWaitFor(
        [&] { return model->rowCount(model->index(QStringLiteral("/proc"))) > 10; }, 30000));
    QTest::qWait(500);
}

// Types a name into the dialog's name field and presses Return, as the user does.
void typeAndReturn(QFileDialog* dialog, const QString& name) {
    activate(dialog);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll(); // the name typed replaces the one the dialog proposes
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The dialog's folder as it came up, and what it gave.
struct Seen {
    QString folder;
};

void typeIntoNextDialog(const QString& name, Seen& seen) {
    whenModal<QFileDialog>([name, &seen](QFileDialog* dialog) {
        seen.folder = dialog->directory().absolutePath();
        waitForListing(dialog);
        typeAndReturn(dialog, name);
    });
}

} // namespace

class SpecialFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        modalFailures().clear();
        const QString why = whyNoFreezeCanBeShown();
        if (!why.isEmpty()) {
            QSKIP(qPrintable(why));
        }
    }
    void cleanup() { QVERIFY2(modalFailures().isEmpty(), qPrintable(modalFailures().join('\n'))); }

    void panoramaDialogsTakeWhatIsTyped_data();
    void panoramaDialogsTakeWhatIsTyped();
    void existingFileAndFolderChoosersTakeWhatIsTyped();
};

void SpecialFoldersTest::panoramaDialogsTakeWhatIsTyped_data() {
    QTest::addColumn<bool>("saving");
    QTest::newRow("Open") << false;
    QTest::newRow("Save As") << true;
}

void SpecialFoldersTest::panoramaDialogsTakeWhatIsTyped() {
    QFETCH(bool, saving);
    const PrivateSettings settings;
    const FreezeGuard guard(saving ? "the save dialog" : "the open dialog");
    const FileTypeTable& table = standardFileTypes();
    FileDialogRequest request;
    request.entries = saving ? saveDialogEntries(table) : openDialogEntries(table);
    request.initialFolder = "/proc";
    QtPrompts prompts;
    Seen seen;
    const QString name = settings.folder() + QStringLiteral("/sky_FR.png");
    typeIntoNextDialog(name, seen);
    const std::optional<FileDialogChoice> choice =
        saving ? prompts.chooseFileToSave(request) : prompts.chooseFileToOpen(request);
    QCOMPARE(seen.folder, QStringLiteral("/proc"));
    QVERIFY(choice.has_value());
    QCOMPARE(QString::fromStdString(choice->fileName), name);
}

void SpecialFoldersTest::existingFileAndFolderChoosersTakeWhatIsTyped() {
    const FreezeGuard guard("the file and folder choosers");
    Seen seen;
    typeIntoNextDialog(QStringLiteral("version"), seen);
    const std::optional<QString> file = chooseExistingFile(
        nullptr, QStringLiteral("Select Paint Program"),
        {{QStringLiteral("All files"), {QStringLiteral("*")}}}, QStringLiteral("/proc/kmsg"));
    QCOMPARE(seen.folder, QStringLiteral("/proc"));
    QCOMPARE(file, std::optional<QString>(QStringLiteral("/proc/version")));

    typeIntoNextDialog(QStringLiteral("sys"), seen);
    const std::optional<QString> folder =
        chooseFolder(nullptr, QStringLiteral("Select Plugin Path"), QStringLiteral("/proc/bus"));
    QCOMPARE(seen.folder, QStringLiteral("/proc"));
    QCOMPARE(folder, std::optional<QString>(QStringLiteral("/proc/sys")));
}

QTEST_MAIN(SpecialFoldersTest)
#include "special_folders_test.moc"
