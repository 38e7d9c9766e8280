#include "documents/last_dialog_place.h"

#include "documents/file_names.h"
#include "platform/settings_store.h"

#include <cstdint>

std::string lastDialogFolder() {
    return readSettingString("LastFolder", IfMissing::Silent).value_or(std::string());
}

int lastDialogType() {
    return readSettingNumber("LastType", IfMissing::Silent).value_or(-1);
}

void rememberDialogPlace(const std::string& fileName, int type) {
    writeSettingString("LastFolder", folderPart(fileName));
    writeSettingNumber("LastType", type);
}
