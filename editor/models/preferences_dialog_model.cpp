#include "editor/models/preferences_dialog_model.h"

#include "base/ascii_case.h"
#include "editor/models/dialog_text.h"
#include "editor/models/plugin_installation.h"
#include "platform/message_sink.h"
#include "platform/program_search.h"
#include "platform/settings_store.h"

#include <charconv>
#include <cstdint>

namespace {

// The number at the start of the entry, after blanks and a plus sign, in the C locale
// whatever the desktop's, and where it ends; none when the entry starts with no number.
std::optional<std::pair<double, std::string_view>> leadingNumber(std::string_view text) {
    const auto start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return std::pair{value, text.substr(std::size_t(end - text.data()))};
}

} // namespace

std::optional<int> PreferencesDialogModel::acceptedShift(std::string_view text) {
    const auto number = leadingNumber(text);
    if (!number || !(number->first > 5.0 && number->first < 180.0)) {
        return std::nullopt;
    }
    return int(number->first);
}

std::string PreferencesDialogModel::programRefusedText(const std::string& program) {
    return "The paint program \"" + program +
           "\" cannot be run: choose a program from the list, or with Browse one that exists "
           "and may be run.";
}

bool PreferencesDialogModel::isNumber(std::string_view text) {
    const auto number = leadingNumber(text);
    return number && number->second.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

std::int32_t storedShiftDegrees() {
    return readSettingNumber("shiftAmount", IfMissing::Silent)
        .value_or(PreferencesDialogModel::defaultShiftDegrees);
}

void PreferencesDialogModel::initialise() {
    shownPaintProgram_ =
        readSettingString("PaintApp", IfMissing::ShowError).value_or(shownPaintProgram_);
    shownPluginFolder_ =
        readSettingString("PluginPath", IfMissing::ShowError).value_or(shownPluginFolder_);
    const std::int32_t shift = storedShiftDegrees();
    controls_.setText(paintProgramEdit, shownPaintProgram_);
    controls_.setText(pluginFolderEdit, shownPluginFolder_);
    controls_.setText(shiftEdit, formatText("%.0f", double(shift)));
    paintPrograms_ = findPaintPrograms(applicationFolders());
}

void PreferencesDialogModel::choosePaintProgram(std::size_t index) {
    if (index < paintPrograms_.size()) {
        controls_.setText(paintProgramEdit, paintPrograms_[index].program);
    }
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
    const bool programChanged = !equalIgnoringAsciiCase(paintProgram, shownPaintProgram_);
    // The program shown at opening is not checked again: the user may keep it for now.
    const bool programRefused = programChanged && !runnableProgram(paintProgram);
    const bool shiftRefused = !isNumber(controls_.text(shiftEdit));
    // The upper field marked last, so that it has the keyboard focus.
    controls_.setMarked(shiftEdit, shiftRefused);
    controls_.setMarked(paintProgramEdit, programRefused);
    if (programRefused || shiftRefused) {
        std::string text;
        if (programRefused) {
            text = programRefusedText(paintProgram);
        }
        if (shiftRefused) {
            text += (text.empty() ? "" : "\n") + std::string(shiftRefusedText);
        }
        showModuleMessage(text, MessageIcon::Warning);
        return DialogOutcome::Open;
    }
    if (programChanged) {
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
