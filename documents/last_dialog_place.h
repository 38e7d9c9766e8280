// Where the open and save dialogs were last used: the "LastFolder" and "LastType" settings,
// both optional. Each dialog starts there and stores its own choice after it succeeded.
#pragma once

#include <string>

// The folder; empty when none is stored.
std::string lastDialogFolder();

// The list index of the type; −1 when none is stored.
int lastDialogType();

// Stores the folder of fileName (up to its file-name part) and the type index.
void rememberDialogPlace(const std::string& fileName, int type);
