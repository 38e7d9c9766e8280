#include "editor/models/preferences_dialog_model.h"

#include "base/ascii_case.h"
#include "editor/models/dialog_text.h"
#include "editor/models/plugin_installation.h"
#include "platform/settings_store.h"

#include <charconv>
#include <cstdint>

std::optional<int> PreferencesDialogModel::acceptedShift(std::string_view text) {
    const auto start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // The number at the start, in the C locale whatever the desktop's.
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end == text.data() || !(value > 5.0 && value < 180.0)) {
        return std::nullopt;
    }
    return int(value);
}

void PreferencesDialogModel::initialise() {
    shownPaintProgram_ =
        readSettingString("PaintApp", IfMissing::ShowError).value_or(shownPaintProgram_);
    shownPluginFolder_ =
        readSettingString("PluginPath", IfMissing::ShowError).value_or(shownPluginFolder_);
    const std::int32_t shift =
        readSettingNumber("shiftAmount", IfMissing::Silent).value_or(defaultShiftDegrees);
    controls_.setText(paintProgramEdit, shownPaintProgram_);
    controls_.setText(pluginFolderEdit, shownPluginFolder_);
    controls_.setText(shiftEdit, formatText("%.0f", double(shift)));
}

void PreferencesDialogModel::storePluginFolder(const std::string& folder) {
    // The plug-ins come from the folder the installation named.
    const std::optional<std::string> installed =
        readSettingString("PluginPath", IfMissing::ShowError, SettingFiles::MachineOnly);
    if (!installed || installed->empty() || folder.empty()) {
        return;
    }
    const std::string from = withTrailingSlash(*installed);
    const std::string to = withTrailingSlash(folder);
    if (equalIgnoringAsciiCase(from, to)) {
        writeSettingString("PluginPath", folder);
        return;
    }
    const std::optional<std::string> installFolder =
        readSettingString("HalvorenPath", IfMissing::ShowError);
    if (!installFolder) {
        return;
    }
    if (installPlugins(from, to, *installFolder)) {
        writeSettingString("PluginPath", folder);
    }
}

DialogOutcome PreferencesDialogModel::buttonClicked(int id) {
    if (id == cancelButton) {
        return DialogOutcome::Cancelled;
    }
    if (id != okButton) {
        return DialogOutcome::Open;
    }
    const std::string paintProgram = controls_.text(paintProgramEdit);
    if (!equalIgnoringAsciiCase(paintProgram, shownPaintProgram_)) {
        writeSettingString("PaintApp", paintProgram);
    }
    const std::string pluginFolder = controls_.text(pluginFolderEdit);
    if (!equalIgnoringAsciiCase(pluginFolder, shownPluginFolder_)) {
        storePluginFolder(pluginFolder);
    }
    if (const std::optional<int> shift = acceptedShift(controls_.text(shiftEdit))) {
        writeSettingNumber("shiftAmount", *shift);
    }
    return DialogOutcome::Accepted;
}
