#include "panorama_input.h"

#include "documents/field_of_view_dialog_model.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/text_placeholder.h"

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

bool readInput(PaintedSixImage& document, CliPrompts& prompts, const std::string& input,
               int openIndex) {
    prompts.setActivity("reading " + input);
    try {
        readFromFile(document, prompts, openIndex, input);
    } catch (const ioException& error) {
        prompts.showFileError(error);
        return false;
    }
    prompts.endProgress();
    return true;
}
