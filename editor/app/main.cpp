// halvoren: the panorama editor.
#include "documents/installation_settings.h"
#include "editor/app/editor_application.h"
#include "editor/dialogs/qt_message_sink.h"
#include "halvoren_editor_resources.h"
#include "platform/module_resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <string>
#include <vector>

namespace {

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
