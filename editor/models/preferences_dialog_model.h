// The logic of "Halvoren Preferences" ("PREFSDIALOG"): the paint program, the paint
// program's plug-in folder and the turn of the shift plug-ins. OK stores what the user
// changed; a new plug-in folder gets the plug-ins installed first and is stored only when
// all of them were copied.
#pragma once

#include "editor/models/dialog_controls.h"

#include <optional>
#include <string>
#include <string_view>

class PreferencesDialogModel {
public:
    enum ControlId : int {
        okButton = 1045,
        cancelButton = 1046,
        paintProgramEdit = 1047,
        pluginFolderEdit = 1048,
        shiftEdit = 1049,
        paintProgramBrowse = 1050,
        pluginFolderBrowse = 1051,
    };

    // The turn when "shiftAmount" is not set, in degrees.
    static constexpr int defaultShiftDegrees = 45;

    explicit PreferencesDialogModel(DialogControls& controls) : controls_(controls) {}

    // Shows "PaintApp" and "PluginPath" (a box for each one missing) and "shiftAmount", and
    // remembers the two texts shown.
    void initialise();

    // OK stores and ends; Cancel ends without storing.
    DialogOutcome buttonClicked(int id);

    // The whole degrees an entry stores: a decimal number above 5 and below 180, its fraction
    // cut off; none for anything else.
    static std::optional<int> acceptedShift(std::string_view text);

private:
    void storePluginFolder(const std::string& folder);

    DialogControls& controls_;
    std::string shownPaintProgram_;
    std::string shownPluginFolder_;
};
