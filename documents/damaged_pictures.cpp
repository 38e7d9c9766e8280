#include "documents/damaged_pictures.h"

#include "documents/file_error_reason.h"
#include "documents/file_names.h"
#include "platform/message_sink.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string sizeText(IntSize size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// One line for a damaged file: its name, what became of it, and why, as the file as it is
// now tells ("ends early", "not a PNG file"); the reader's own words where the file tells
// nothing.
std::string damageLine(const PictureOutcome& picture) {
    const char* what = picture.kind == PictureOutcome::Kind::Incomplete
                           ? "read only in part"
                           : "not read, its face is white";
    const std::string reason = fileErrorReason(picture.fileName, ioException::Reading);
    return fileTitle(picture.fileName) + ": " + what +
           (reason.empty() ? " (" + picture.text + ")" : ": " + reason);
}

// The folder the damaged files are in, as the box's first line names it.
std::string damageFolder(const PictureOutcome& picture) {
    const std::filesystem::path folder = std::filesystem::path(picture.fileName).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The damaged pictures among those named, by the file they lead to on disk.
std::vector<const PictureOutcome*> damagedAmong(const SixImage& document,
                                                const std::vector<std::string>& fileNames) {
    std::vector<const PictureOutcome*> found;
    for (const PictureOutcome& picture : document.picturesRead()) {
        if (isDamaged(picture) &&
            std::any_of(fileNames.begin(), fileNames.end(), [&](const std::string& name) {
                return sameFile(existingOrGiven(name), picture.fileName);
            })) {
            found.push_back(&picture);
        }
    }
    return found;
}

} // namespace

bool isDamaged(const PictureOutcome& picture) {
    return picture.kind == PictureOutcome::Kind::Unreadable ||
           picture.kind == PictureOutcome::Kind::Incomplete;
}

std::string openingProblemsText(const std::vector<PictureOutcome>& pictures) {
    std::string damage;
    std::string folder;
    std::string sizes;
    bool sizesDiffer = false;
    const PictureOutcome* first = nullptr;
    for (const PictureOutcome& picture : pictures) {
        if (isDamaged(picture)) {
            damage += damageLine(picture) + "\n";
            folder = folder.empty() ? damageFolder(picture) : folder;
        }
        if (!picture.face || (picture.kind != PictureOutcome::Kind::Read &&
                              picture.kind != PictureOutcome::Kind::Incomplete)) {
            continue;
        }
        first = first != nullptr ? first : &picture;
        sizesDiffer = sizesDiffer || picture.size != first->size;
        sizes += (sizes.empty() ? "" : ", ") + fileTitle(picture.fileName) + " " +
                 sizeText(picture.size);
    }
    std::string text;
    if (!damage.empty()) {
        text = "Some picture files of the panorama in " + folder + " could not be read whole:\n" +
               damage;
    }
    if (sizesDiffer) {
        text += "The faces differ in size: " + sizes + "\n";
    }
    if (!damage.empty()) {
        text += "Saving over a file that was not read whole asks first.";
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

void tellOpeningProblems(const SixImage& document, const DocumentPrompts& prompts) {
    const std::string text = openingProblemsText(document.picturesRead());
    if (text.empty()) {
        return;
    }
    showMessage({.text = text,
                 .caption = moduleCaption(),
                 .icon = MessageIcon::Warning,
                 .buttons = MessageButtons::Ok,
                 .owner = prompts.owner()});
}

bool mayReplaceDamaged(const SixImage& document, const std::vector<std::string>& fileNames,
                       DocumentPrompts& prompts) {
    const std::vector<const PictureOutcome*> damaged = damagedAmong(document, fileNames);
    if (damaged.empty()) {
        return true;
    }
    std::string text = "Saving replaces files that could not be read whole when the panorama "
                       "was opened:\n";
    for (const PictureOutcome* picture : damaged) {
        text += damageLine(*picture) + "\n";
    }
    text += "Save over them all the same?";
    prompts.setBusy(false);
    const MessageAnswer answer = showMessage({.text = text,
                                              .caption = "Halvoren",
                                              .icon = MessageIcon::Warning,
                                              .buttons = MessageButtons::YesNo,
                                              .owner = prompts.owner(),
                                              .defaultAnswer = MessageAnswer::No});
    prompts.setBusy(true);
    return answer == MessageAnswer::Yes;
}

void forgetReplacedDamage(SixImage& document, const std::vector<std::string>& fileNames) {
    const std::vector<const PictureOutcome*> replaced = damagedAmong(document, fileNames);
    if (replaced.empty()) {
        return;
    }
    std::vector<PictureOutcome> pictures;
    for (const PictureOutcome& picture : document.picturesRead()) {
        if (std::find(replaced.begin(), replaced.end(), &picture) == replaced.end()) {
            pictures.push_back(picture);
        }
    }
    document.setPicturesRead(std::move(pictures));
}
