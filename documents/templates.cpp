#include "documents/templates.h"

#include "documents/file_names.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/text_placeholder.h"
#include "platform/message_sink.h"
#include "platform/settings_store.h"

#include <cstdio>

namespace {

// A name that could reach outside the template folder is not a template name.
bool isBareFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool canBeRead(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

std::unique_ptr<PaintedSixImage> couldNotOpen(const DocumentPrompts& prompts,
                                              const std::string& name) {
    showMessage({.text = fillPlaceholder(couldNotOpenTemplateText, name),
                 .caption = moduleCaption(),
                 .icon = MessageIcon::Warning,
                 .buttons = MessageButtons::Ok,
                 .owner = prompts.owner()});
    return nullptr;
}

} // namespace

std::unique_ptr<PaintedSixImage> openTemplateByName(DocumentPrompts& prompts,
                                                    const std::string& name) {
    std::string folder;
    readSettingString("TemplatePath", folder, true, true);
    if (!isBareFileName(name)) {
        return couldNotOpen(prompts, name);
    }
    const std::string path = folder + "/" + name;
    if (!canBeRead(existingOrGiven(path))) {
        return couldNotOpen(prompts, name);
    }
    auto document = std::make_unique<PaintedSixImage>();
    const int found = standardFileTypes().findOpenType(path);
    try {
        readFromFile(*document, prompts, found == -1 ? 0 : found, path);
    } catch (...) {
        return couldNotOpen(prompts, name);
    }
    return document;
}

bool readDefaultFile(std::string& fileName) {
    return readSettingString("DefaultFile", fileName, true, true);
}
