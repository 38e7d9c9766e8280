#include "editor/dialogs/pcx_options_dialog.h"

#include "codecs/pcx_settings.h"
#include "editor/dialogs/existing_file_dialog.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

constexpr int strongest = 255;

} // namespace

QString PcxOptionsDialog::colormapName(const QString& setting) {
    if (setting.isEmpty()) {
        return QStringLiteral("QuakeII Palette");
    }
    return setting.mid(setting.lastIndexOf(u'/') + 1);
}

PcxOptionsDialog::PcxOptionsDialog(QWidget* parent)
    : ResourceDialog(parent, QString::fromLatin1(resourceName), QStringLiteral("PCX File options"),
                     8) {
    const PcxSettings settings = readPcxSettings();
    addGroup(QStringLiteral("Colormap"), 7, 5, 186, 42);
    colormap_ = addLabel(colormapLabel, colormapName(QString::fromStdString(settings.colormap)), 15,
                         16, 170, 8);
    addButton(browseButton, QStringLiteral("Browse..."), 15, 27, 50, 14);
    addButton(defaultButton, QStringLiteral("Default"), 71, 27, 50, 14);
    addGroup(QStringLiteral("Dithering control"), 7, 52, 186, 52);
    slider_ = new QSlider(Qt::Horizontal);
    place(slider_, ditherSlider, 13, 62, 174, 16);
    slider_->setRange(0, strongest);
    slider_->setSingleStep(1);
    slider_->setPageStep(10);
    strength_ = addEdit(ditherEdit, 15, 84, 30, 12);
    addButton(noneButton, QStringLiteral("None"), 89, 83, 44, 14);
    addButton(fullButton, QStringLiteral("Full"), 139, 83, 44, 14);
    resize_ = addCheck(resizeCheck, QStringLiteral("Resize to 256x256"), 9, 110, 100, 10);
    addButton(okButton, QStringLiteral("OK"), 143, 126, 50, 14, true);
    finishLayout(200, 147);

    setStrength(settings.dither);
    resize_->setChecked(settings.resize);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { strength_->setText(QString::number(value)); });
    connect(strength_, &QLineEdit::textEdited, this,
            [this](const QString& text) { strengthTyped(text); });
}

void PcxOptionsDialog::setStrength(int strength) {
    slider_->setValue(strength);
    // The slider keeps a stored value outside its range at its nearest end.
    strength_->setText(QString::number(slider_->value()));
}

void PcxOptionsDialog::strengthTyped(const QString& text) {
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    if (number && value >= 0 && value <= strongest) {
        slider_->setValue(value);
    } else {
        strength_->setText(QString::number(slider_->value()));
    }
}

void PcxOptionsDialog::buttonPressed(int id) {
    switch (id) {
    case browseButton: {
        const std::string current =
            readSettingString("PCXColormap", IfMissing::Silent).value_or(std::string());
        const std::optional<QString> chosen =
            chooseExistingFile(this, QStringLiteral("Use colormap..."),
                               {{QStringLiteral("Colormap files"),
                                 {QStringLiteral("*.pal"), QStringLiteral("*.act")}}},
                               QString::fromStdString(current));
        if (chosen) {
            writeSettingString("PCXColormap", chosen->toStdString());
            colormap_->setText(colormapName(*chosen));
        }
        break;
    }
    case defaultButton:
        writeSettingString("PCXColormap", "");
        colormap_->setText(colormapName({}));
        break;
    case noneButton:
        setStrength(0);
        break;
    case fullButton:
        setStrength(strongest);
        break;
    case okButton:
        writeSettingNumber("PCXDither", slider_->value());
        writeSettingNumber("PCXResize", resize_->isChecked() ? 1 : 0);
        accept();
        break;
    default:
        break;
    }
}
