// halvoren: the panorama editor.
#include "editor/app/editor_application.h"
#include "editor/app/ending_signals.h"
#include "editor/dialogs/qt_message_sink.h"
#include "halvoren_editor_resources.h"
#include "platform/installation_settings.h"
#include "platform/module_resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const usage =
    "usage: halvoren [NAME=VALUE ...] [PANORAMA]\n"
    "  opens the panorama PANORAMA (else the DefaultFile setting's, else an empty cube) in\n"
    "  the editor's window; NAME=VALUE sets an environment variable for the editor\n"
    "  --help     this text\n"
    "  --version  the editor's version\n"
    "halvoren-cli converts, renders and describes panoramas without a window; the manual is\n"
    "under Help, and halvoren(1) describes the files and settings.\n";

// --help and --version are answered before any window system is asked for, so that they
// work without a display; a panorama named like them is given as ./--help.
bool answeredInformation(int argc, char** argv) {
    if (argc != 2) {
        return false;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("Halvoren %s\n", HALVOREN_VERSION);
        return true;
    }
    return false;
}

// The program icon at every size the resources hold.
QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = "HalvorenIcon-" + std::to_string(size);
        if (const auto bytes = findModuleResource(name, "ICON")) {
            QPixmap pixmap;
            if (pixmap.loadFromData(bytes->data(), uint(bytes->size()), "PNG")) {
                icon.addPixmap(pixmap);
            }
        }
    }
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredInformation(argc, argv)) {
        return 0;
    }
    // Before Qt starts a thread: the ending signals come through the loop.
    blockEndingSignals();
    QApplication application(argc, argv);
    // The command line without the options Qt took out, bytes as given.
    const std::vector<std::string> commandLine(argv, argv + argc);
    QApplication::setApplicationName("Halvoren");
    QApplication::setOrganizationName("Ortlan");
    QApplication::setDesktopFileName("halvoren");
    setModuleResources(&editorResources());
    useInstallationSettings();
    installQtMessageSink();
    QApplication::setWindowIcon(programIcon());

    int status = 0;
    {
        EditorApplication editor;
        status = editor.start(commandLine);
        if (status == 0) {
            status = editor.exec();
        }
        editor.end();
    }
    return status;
}
