#include "documents/open_dialog.h"

#include "documents/dialog_entries.h"
#include "documents/last_dialog_place.h"
#include "documents/match_pattern.h"
#include "documents/opened_file_name.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "platform/settings_store.h"

OpenOutcome openDialog(SixImage& document, DocumentPrompts& prompts, bool templateMode) {
    const FileTypeTable& table = standardFileTypes();
    FileDialogRequest request;
    int preselected = -1;
    if (templateMode) {
        request.initialFolder =
            readSettingString("TemplatePath", IfMissing::ShowError).value_or(request.initialFolder);
        preselected = table.findOpenType("_FR.png");
    } else {
        request.initialFolder = lastDialogFolder();
        preselected = lastDialogType();
    }
    request.entries = openDialogEntries(table);
    request.selectedEntry = table.isOpenIndex(preselected) ? preselected : 0;
    const std::optional<FileDialogChoice> choice = prompts.chooseFileToOpen(request);
    if (!choice) {
        return OpenOutcome::Cancelled;
    }
    const std::string& name = choice->fileName;
    int index = table.isOpenIndex(choice->entry) ? choice->entry : 0;
    if (matchPattern(name, table.openType(index).openPattern) == 0) {
        const int found = table.findOpenType(name);
        if (found != -1) {
            index = found;
        }
    }
    readFromFile(document, prompts, index, name);
    if (templateMode) {
        document.setFileName("");
        document.setTitle(std::nullopt);
        return OpenOutcome::Opened;
    }
    rememberDialogPlace(name, index);
    nameAfterOpenedFile(document, name, index);
    return OpenOutcome::Opened;
}
