#include "documents/save_commands.h"

#include "base/io_exception.h"
#include "documents/dialog_entries.h"
#include "documents/last_dialog_place.h"
#include "documents/match_pattern.h"
#include "documents/pending_paint.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"

SaveOutcome save(SixImage& document, DocumentPrompts& prompts) {
    applyPendingPaint(document);
    if (document.fileName().empty() || document.saveType() == -1) {
        return saveAs(document, prompts);
    }
    const BusyCursor busy(prompts);
    return writeToFile(document, prompts) ? SaveOutcome::Saved : SaveOutcome::Cancelled;
}

namespace {

void nameForSaving(SixImage& document, const std::string& fileName, int saveIndex) {
    if (!document.setFileName(fileName)) {
        // A name the document cannot hold would be saved under some other name.
        throw ioException(fileName, ioException::Writing);
    }
    document.setSaveType(saveIndex);
}

} // namespace

SaveOutcome saveAs(SixImage& document, DocumentPrompts& prompts) {
    const FileTypeTable& table = standardFileTypes();
    FileDialogRequest request;
    request.initialFolder = lastDialogFolder();
    int type = document.saveType();
    if (type == -1) {
        type = lastDialogType();
    }
    request.entries = saveDialogEntries(table);
    request.selectedEntry = table.isSaveIndex(type) ? type : 0;
    request.initialFile = document.fileName();
    const std::optional<FileDialogChoice> choice = prompts.chooseFileToSave(request);
    if (!choice || !table.isSaveIndex(choice->entry)) {
        return SaveOutcome::Cancelled;
    }
    type = choice->entry;
    if (matchPattern(choice->fileName, table.saveType(type).savePattern) == 0) {
        const std::vector<int> best = table.bestSaveTypes(choice->fileName);
        if (best.size() == 1) {
            type = best.front();
        }
    }
    nameForSaving(document, choice->fileName, type);
    if (document.fileName().empty()) {
        return SaveOutcome::Cancelled;
    }
    const SaveOutcome outcome = save(document, prompts);
    // Only a folder that a save succeeded in is offered again: one where it failed (a folder
    // of /proc, say) would be where every later dialog starts.
    if (outcome == SaveOutcome::Saved) {
        rememberDialogPlace(choice->fileName, type);
    }
    return outcome;
}

SaveOutcome saveAsType(SixImage& document, DocumentPrompts& prompts, const std::string& fileName,
                       int saveIndex) {
    nameForSaving(document, fileName, saveIndex);
    const BusyCursor busy(prompts);
    return writeToFile(document, prompts) ? SaveOutcome::Saved : SaveOutcome::Cancelled;
}
