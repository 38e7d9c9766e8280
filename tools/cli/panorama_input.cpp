#include "panorama_input.h"

#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/templates.h"
#include "documents/text_placeholder.h"
#include "editor/models/field_of_view_dialog_model.h"

#include <climits>
#include <cstdio>

std::string withInputOptions(const char* usage) {
    return fillPlaceholder(usage, fillPlaceholder(inputOptionsUsage, fieldOfViewDegreesRange()));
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
            // Whole degrees only: the dialog's box, which counts a typed 179.9 as 179, would
            // say the wrong thing here.
            choice.problem = "--vfov takes whole degrees, " + fieldOfViewDegreesRange();
        }
    }
    return choice;
}

namespace {

constexpr std::string_view templatePrefix = "@template:";

std::string sizeText(IntSize size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// The editor takes a panorama whatever its pictures held; a batch run must not pass off a
// picture it could not decode, or faces without pixels, as a good conversion. Faces left
// blank and faces of different sizes are told, and the run goes on.
bool checkPictures(const CliPrompts& prompts, const PaintedSixImage& document,
                   const std::string& input) {
    const std::vector<PictureOutcome>& pictures = prompts.picturesRead();
    for (const PictureOutcome& picture : pictures) {
        if (picture.kind == PictureOutcome::Kind::Incomplete) {
            std::fprintf(stderr, "%s\n",
                         ioException(picture.fileName, ioException::Reading).what());
            return false;
        }
    }
    std::string sizes;
    bool sizesDiffer = false;
    const PictureOutcome* first = nullptr;
    for (const PictureOutcome& picture : pictures) {
        if (!picture.face) {
            continue;
        }
        if (picture.kind == PictureOutcome::Kind::Unreadable ||
            picture.kind == PictureOutcome::Kind::Missing) {
            std::fprintf(stderr, "halvoren-cli: %s left blank (%s)\n", picture.fileName.c_str(),
                         picture.text.c_str());
            continue;
        }
        if (first == nullptr) {
            first = &picture;
        }
        sizesDiffer = sizesDiffer || picture.size != first->size;
        sizes += (sizes.empty() ? "" : ", ") + picture.fileName + " " + sizeText(picture.size);
    }
    if (sizesDiffer) {
        std::fprintf(stderr, "halvoren-cli: the faces differ in size: %s\n", sizes.c_str());
    }
    for (CubeFace face : allCubeFaces) {
        const IntSize size = document.faceSize(face);
        if (size.width <= 0 || size.height <= 0) {
            std::fprintf(stderr, "halvoren-cli: %s: the panorama's faces have no pixels (%s)\n",
                         input.c_str(), sizeText(size).c_str());
            return false;
        }
    }
    return true;
}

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
        if (!checkPictures(prompts, *panorama.document, input)) {
            return std::nullopt;
        }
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
    if (!checkPictures(prompts, *panorama.document, input)) {
        return std::nullopt;
    }
    return panorama;
}
