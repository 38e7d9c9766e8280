// The logic of "Halvoren Preferences" ("PREFSDIALOG"): the paint program, the paint
// program's plug-in folder and the turn of the shift plug-ins. The paint programs found on
// the machine are offered beside the path. OK refuses a changed paint program that cannot be
// run and a turn that is not a number, with the fields marked and a box that says why;
// otherwise it stores what the user changed, and a new plug-in folder gets the plug-ins
// installed first and is stored only when all of them were copied.
#pragma once

#include "editor/models/dialog_controls.h"
#include "editor/models/paint_program_choices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // remembers the two texts shown; finds the paint programs to offer.
    void initialise();

    // The paint programs found when the dialog opened.
    const std::vector<PaintProgramChoice>& paintPrograms() const { return paintPrograms_; }

    // Puts that program's path into the paint program's field.
    void choosePaintProgram(std::size_t index);

    // OK stores and ends; Cancel ends without storing.
    DialogOutcome buttonClicked(int id);

    // The whole degrees an entry stores: a decimal number above 5 and below 180, its fraction
    // cut off; none for anything else.
    static std::optional<int> acceptedShift(std::string_view text);

    // Whether the entry is a decimal number, blanks around it allowed and nothing else.
    static bool isNumber(std::string_view text);

    // The box's texts for a refused paint program and turn.
    static std::string programRefusedText(const std::string& program);
    static constexpr const char* shiftRefusedText =
        "The rotation must be a number of degrees, such as 45.";

private:
    void storePluginFolder(const std::string& folder);

    DialogControls& controls_;
    std::string shownPaintProgram_;
    std::string shownPluginFolder_;
    std::vector<PaintProgramChoice> paintPrograms_;
};

// The turn of one shift exchange, in degrees: the setting "shiftAmount", else
// PreferencesDialogModel::defaultShiftDegrees.
std::int32_t storedShiftDegrees();
