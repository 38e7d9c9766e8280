#include "documents/dialog_entries.h"

std::vector<FileDialogEntry> openDialogEntries(const FileTypeTable& table) {
    std::vector<FileDialogEntry> entries;
    for (int i = 0; i < table.openCount(); ++i) {
        entries.push_back({table.openType(i).description, table.openType(i).openPattern, {}});
    }
    return entries;
}

std::vector<FileDialogEntry> saveDialogEntries(const FileTypeTable& table) {
    std::vector<FileDialogEntry> entries;
    for (int i = 0; i < table.saveCount(); ++i) {
        const FileType& type = table.saveType(i);
        entries.push_back({type.description, type.savePattern, type.optionsDialog});
    }
    return entries;
}
