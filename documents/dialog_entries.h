// The type lists that the open and save dialogs show, taken from the file-type table.
#pragma once

#include "documents/document_prompts.h"
#include "documents/file_type_table.h"

#include <vector>

// The open list (description and open pattern) or the save list (description, save pattern
// without the picture extension, and the options dialog of each entry).
std::vector<FileDialogEntry> openDialogEntries(const FileTypeTable& table);
std::vector<FileDialogEntry> saveDialogEntries(const FileTypeTable& table);
