#include "documents/last_dialog_place.h"

#include "documents/file_names.h"
#include "platform/settings_store.h"

#include <cstdint>

std::string lastDialogFolder() {
    std::string folder;
    readSettingString("LastFolder", folder, false, true);
    return folder;
}

int lastDialogType() {
    std::int32_t type = -1;
    readSettingNumber("LastType", type, false, true);
    return type;
}

void rememberDialogPlace(const std::string& fileName, int type) {
    writeSettingString("LastFolder", folderPart(fileName));
    writeSettingNumber("LastType", type);
}
