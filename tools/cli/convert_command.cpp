// halvoren-cli convert: opens a panorama in one convention and saves it in another.
#include "cli_prompts.h"
#include "command_line.h"
#include "commands.h"
#include "documents/save_commands.h"
#include "documents/text_placeholder.h"
#include "exposure_option.h"
#include "geometry/face_resizing.h"
#include "output_choice.h"
#include "panorama_input.h"
#include "thread_option.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const usage =
    "usage: halvoren-cli convert INPUT OUTPUT [--from ID] [--to ID] [--vfov DEGREES]\n"
    "                            [--face-size N] [--exposure STOPS] [--tone clip|filmic]\n"
    "                            [--exr-float] [--threads N]\n"
    "  reads the panorama INPUT and saves it as OUTPUT; OpenEXR and Radiance (.hdr) types\n"
    "  open into float light and keep it; a float panorama saved as 8-bit pictures is\n"
    "  tone-mapped at the exposure below, and says so\n"
    "%s"
    "  --to ID          the type of OUTPUT; else the one save type its name fits best\n"
    "  --face-size N    resize the faces to N x N pixels first (1 to 16384)\n"
    "%s"
    "  --exr-float      OpenEXR pictures hold 32-bit floats; else half floats\n"
    "%s";

} // namespace

int runConvert(std::span<const std::string> arguments) {
    const std::string usageMessage = fillPlaceholder(
        fillPlaceholder(withInputOptions(usage), exposureOptionUsage), threadsOptionUsage);
    // --exr-float stands alone: it is given as its own value.
    std::vector<std::string> words(arguments.begin(), arguments.end());
    const auto flag = std::find(words.begin(), words.end(), "--exr-float");
    const bool exrFloat = flag != words.end();
    if (exrFloat) {
        words.erase(flag);
    }
    CommandLine line;
    if (const auto done = parseCommand(
            "convert", words,
            {{"--from", "--to", "--vfov", "--face-size", "--exposure", "--tone", "--threads"}, 2},
            usageMessage, line)) {
        return *done;
    }
    const std::string& input = line.positionals[0];
    const std::string& output = line.positionals[1];
    const InputChoice source = chooseInput(line);
    if (!source.problem.empty()) {
        return usageError("convert", source.problem, usageMessage.c_str());
    }
    const OutputChoice target = chooseOutput(line, output);
    if (!target.problem.empty()) {
        return usageError("convert", target.problem, usageMessage.c_str());
    }
    if (const std::string problem = applyThreadsOption(line); !problem.empty()) {
        return usageError("convert", problem, usageMessage.c_str());
    }
    const ExposureChoice shown = chooseExposure(line);
    if (!shown.problem.empty()) {
        return usageError("convert", shown.problem, usageMessage.c_str());
    }
    std::optional<int> faceSize;
    if (const auto text = line.option("--face-size")) {
        faceSize = parseWholeNumber(*text, 1, 16384);
        if (!faceSize) {
            return usageError("convert", "--face-size takes a whole number from 1 to 16384",
                              usageMessage.c_str());
        }
    }

    CliPrompts prompts("convert", source.verticalFieldOfView);
    prompts.setSaveOptions({shown.exposure, exrFloat ? FloatSamples::full : FloatSamples::half});
    const std::optional<InputPanorama> panorama = readInput(prompts, input, source.openIndex);
    if (!panorama) {
        return exitFailure;
    }
    PaintedSixImage& document = *panorama->document;
    if (faceSize) {
        resizeFaces(document, {*faceSize, *faceSize});
    }
    try {
        prompts.setActivity("writing " + target.fileName);
        if (saveAsType(document, prompts, target.fileName, target.saveIndex) ==
            SaveOutcome::Cancelled) {
            prompts.endProgress();
            std::fprintf(stderr, "halvoren-cli convert: %s was not saved\n",
                         target.fileName.c_str());
            return exitFailure;
        }
    } catch (const ioException& error) {
        prompts.showFileError(error);
        return exitFailure;
    }
    return exitSuccess;
}
