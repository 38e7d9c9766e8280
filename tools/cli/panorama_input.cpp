#include "panorama_input.h"

#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/templates.h"
#include "documents/text_placeholder.h"
#include "editor/models/field_of_view_dialog_model.h"

#include <climits>
#include <cstdio>

std::string withInputOptions(const char* usage) {
    return fillPlaceholder(usage, inputOptionsUsage);
}

InputChoice chooseInput(const CommandLine& line) {
    InputChoice choice;
    if (const auto from = line.option("--from")) {
        choice.openIndex = standardFileTypes().findOpenId(*from);
        if (choice.openIndex == -1) {
            choice.problem = "no type can be opened as " + *from;
            return choice;
        }
    }
    if (const auto vfov = line.option("--vfov")) {
        const auto degrees = parseWholeNumber(*vfov, INT_MIN, INT_MAX);
        if (degrees) {
            choice.verticalFieldOfView =
                FieldOfViewDialogModel::acceptedDegrees(std::to_string(*degrees));
        }
        if (!choice.verticalFieldOfView) {
            choice.problem = fieldOfViewRangeText;
        }
    }
    return choice;
}

namespace {

constexpr std::string_view templatePrefix = "@template:";

} // namespace

std::optional<InputPanorama> readInput(CliPrompts& prompts, const std::string& input,
                                       int openIndex) {
    InputPanorama panorama{std::make_unique<PaintedSixImage>(), input, openIndex};
    if (input == "@default" && !readDefaultFile(panorama.fileName)) {
        return std::nullopt; // the settings store said what is missing
    }
    if (input.starts_with(templatePrefix)) {
        // A template opens as the editor opens it, as the type its name fits.
        const std::string name = input.substr(templatePrefix.size());
        panorama.document = openTemplateByName(prompts, name);
        if (!panorama.document) {
            return std::nullopt; // after "Could not open template"
        }
        panorama.fileName = templateFile(name).value_or(name);
        panorama.openIndex = templateOpenType(panorama.fileName);
        return panorama;
    }
    const FileTypeTable& table = standardFileTypes();
    if (panorama.openIndex == -1) {
        panorama.openIndex = table.findOpenType(panorama.fileName);
    }
    prompts.setActivity("reading " + panorama.fileName);
    try {
        readFromFile(*panorama.document, prompts, panorama.openIndex, panorama.fileName);
    } catch (const ioException& error) {
        prompts.showFileError(error);
        return std::nullopt;
    }
    prompts.endProgress();
    return panorama;
}
