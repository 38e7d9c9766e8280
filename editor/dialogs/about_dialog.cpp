#include "editor/dialogs/about_dialog.h"

#include "editor/models/dialog_text.h"
#include "platform/module_resources.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr const char* productName = "Halvoren";
// The program's icon, the logo of the box; found among the program's own resources.
constexpr const char* logoName = "HalvorenIcon-64";
constexpr double productVersion = 1.10;

} // namespace

QString AboutDialog::versionLine() {
    return QString::fromStdString(formatText("%s %.2f", productName, productVersion));
}

QString AboutDialog::supportAddress() {
    return QStringLiteral(HALVOREN_SUPPORT_ADDRESS);
}

QString AboutDialog::credits() {
    return QStringLiteral(
        "JFIF image format support based in part on the work of the Independent JPEG Group. "
        "PNG image format support based in part on the work of the developers of libpng and "
        "zlib.\n"
        "Windows and dialogs by the Qt toolkit, used under the GNU LGPL version 3. "
        "Settings files read with JSON for Modern C++, under the MIT licence.");
}

AboutDialog::AboutDialog(QWidget* parent)
    : ResourceDialog(parent, QStringLiteral("ABOUT"), QStringLiteral("About Halvoren"), 10) {
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.75);
    small.setWeight(QFont::Light);

    auto* logo = new QLabel;
    place(logo, 161, 7, 7, 80, 38);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (const auto bytes = findModuleResource(logoName, "ICON")) {
        QPixmap picture;
        if (picture.loadFromData(bytes->data(), uint(bytes->size()), "PNG")) {
            logo->setPixmap(picture);
        }
    }
    addLabel(versionText, versionLine(), 93, 9, 110, 10);
    QLabel* publication = addLabel(
        publicationText, QStringLiteral("Published by Ortlan.\nCopyright \u00a9 2026 Ortlan."), 93,
        19, 110, 25);
    publication->setFont(small);
    addLabel(0, QStringLiteral("Problems or comments? Contact:"), 7, 48, 150, 10);
    addButton(supportButton, supportAddress(), 43, 60, 86, 14);
    QLabel* creditLines = addLabel(creditsText, credits(), 7, 80, 205, 44);
    creditLines->setFont(small);
    creditLines->setWordWrap(true);
    creditLines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addButton(okButton, QStringLiteral("OK"), 7, 130, 50, 12, true);
    finishLayout(219, 148);
}

void AboutDialog::buttonPressed(int id) {
    done(id);
}

void AboutDialog::reject() {
    done(closed);
}
