#include "documents/opened_file_name.h"

#include "documents/file_names.h"
#include "documents/standard_file_types.h"

void nameAfterOpenedFile(SixImage& document, const std::string& fileName, int openIndex) {
    const FileTypeTable& table = standardFileTypes();
    const int index = openIndex == -1 ? table.findOpenType(fileName) : openIndex;
    document.setModified(false);
    if (!table.isOpenIndex(index)) {
        document.setTitle(std::nullopt);
        document.setFileName("");
        document.setSaveType(-1);
        return;
    }
    const std::string stem = table.openStem(fileName, index);
    const std::string title = fileTitle(stem);
    document.setTitle(title.empty() ? std::nullopt : std::optional<std::string>(title));
    const int saveIndex = table.saveIndexForOpen(index);
    // A panorama opened from sky_FR.png is saved as sky.wrl beside it.
    if (saveIndex != -1 && document.setFileName(table.saveName(stem, saveIndex))) {
        document.setSaveType(saveIndex);
    } else {
        document.setFileName("");
        document.setSaveType(-1);
    }
}
