// "PCX File options" ("PCXOPTIONS"), the options of the "QuakeII, Targa & PCX" save type: the
// colour map (stored at once when chosen or reset), the dithering strength and the resize to
// 256 × 256 (stored by OK).
#pragma once

#include "editor/dialogs/resource_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

class PcxOptionsDialog : public ResourceDialog {
public:
    static constexpr const char* resourceName = "PCXOPTIONS";

    enum ControlId : int {
        okButton = 1,
        browseButton = 1001,
        resizeCheck = 1002,
        defaultButton = 1004,
        colormapLabel = 1005,
        ditherSlider = 1006,
        noneButton = 1009,
        fullButton = 1010,
        ditherEdit = 1014,
    };

    explicit PcxOptionsDialog(QWidget* parent);

    // What the colour map label shows for a "PCXColormap" value: the file's name without its
    // folder, "QuakeII Palette" for none.
    static QString colormapName(const QString& setting);

protected:
    void buttonPressed(int id) override;

private:
    void setStrength(int strength);
    void strengthTyped(const QString& text);

    QLabel* colormap_;
    QSlider* slider_;
    QLineEdit* strength_;
    QCheckBox* resize_;
};
