#include "documents/templates.h"

#include "documents/file_names.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/text_placeholder.h"
#include "platform/message_sink.h"
#include "platform/settings_store.h"

namespace {

// A name that could reach outside the template folder is not a template name.
bool isBareFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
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

std::optional<std::string> templateFile(const std::string& name) {
    const std::string folder =
        readSettingString("TemplatePath", IfMissing::ShowError).value_or(std::string());
    if (!isBareFileName(name)) {
        return std::nullopt;
    }
    return folder + "/" + name;
}

int templateOpenType(const std::string& fileName) {
    const int found = standardFileTypes().findOpenType(fileName);
    return found == -1 ? 0 : found;
}

std::unique_ptr<PaintedSixImage> openTemplateByName(DocumentPrompts& prompts,
                                                    const std::string& name) {
    const std::optional<std::string> path = templateFile(name);
    if (!path || !canOpenForReading(existingOrGiven(*path))) {
        return couldNotOpen(prompts, name);
    }
    auto document = std::make_unique<PaintedSixImage>();
    try {
        readFromFile(*document, prompts, templateOpenType(*path), *path);
    } catch (...) {
        return couldNotOpen(prompts, name);
    }
    return document;
}

bool readDefaultFile(std::string& fileName) {
    const std::optional<std::string> stored =
        readSettingString("DefaultFile", IfMissing::ShowError);
    if (stored) {
        fileName = *stored;
    }
    return stored.has_value();
}
