#include "editor/engine/editor_engine.h"

#include "base/angles.h"
#include "base/busy_cursor.h"
#include "base/int_point.h"
#include "documents/ask_save_changes.h"
#include "documents/canvas_file.h"
#include "documents/damaged_pictures.h"
#include "documents/last_dialog_place.h"
#include "documents/open_dialog.h"
#include "documents/opened_file_name.h"
#include "documents/read_from_file.h"
#include "documents/recovery_file.h"
#include "documents/standard_file_types.h"
#include "documents/templates.h"
#include "editor/engine/command_line.h"
#include "editor/engine/forwarding_prompts.h"
#include "editor/engine/recent_files.h"
#include "editor/engine/replace_document.h"
#include "editor/engine/window_title.h"
#include "editor/models/new_panorama_dialog_model.h"
#include "face_store/tile_memory.h"
#include "geometry/face_resizing.h"
#include "geometry/nominal_resolution.h"
#include "geometry/offered_sizes.h"
#include "link/block_validation.h"
#include "link/tile_iterator.h"
#include "platform/available_memory.h"
#include "platform/message_sink.h"
#include "platform/regular_file.h"
#include "platform/replacement_journal.h"
#include "platform/settings_store.h"
#include "platform/system_error.h"
#include "platform/temporary_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <vector>

// A canvas the user chooses goes into the block, whose checks it must pass; a new empty
// panorama a plug-in asks for has the sizes the New Panorama dialog offers.
static_assert(largestOfferedCanvasSide <= largestCanvasSide);
static_assert(smallestOfferedFaceSide == smallestNewFaceSize &&
              largestOfferedFaceSide == largestNewFaceSize);

namespace {

// A file's name from the root, as Open Recent keeps it.
std::string fullName(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(fileName, error);
    return error ? fileName : full.lexically_normal().string();
}

float clampPitch(float pitch) {
    return std::clamp(pitch, -halfPi, halfPi);
}

} // namespace

EditorEngine::EditorEngine(EditorWindow& window, EditorPrompts& prompts)
    : window_(window), prompts_(prompts, exposure_),
      rememberedNewPanoramaSize_(initialNewPanoramaSize) {}

EditorEngine::~EditorEngine() {
    endProgram();
}

// Start and end.

int EditorEngine::start(std::span<const std::string> commandLine) {
    ChannelOpening opening = createChannel();
    if (!opening.text.empty()) {
        showModuleMessage(opening.text, MessageIcon::Error);
        return 1;
    }
    exchange_ = std::make_unique<LinkExchange>(std::move(opening.channel), window_, paintPrograms_,
                                               static_cast<ExchangeEditor&>(*this));
    // The memory the undo history may hold, in megabytes; 0 for no limit.
    if (const std::optional<std::int32_t> megabytes =
            readSettingNumber("UndoMemory", IfMissing::Silent);
        megabytes && *megabytes >= 0) {
        SixImage::setHistoryMemoryLimit(std::uint64_t(*megabytes) << 20);
    }
    // The memory the faces' tiles may hold before the least used go to the swap file in the
    // user's cache folder, in megabytes; without it (or 0) every tile stays in memory.
    if (const std::optional<std::int32_t> megabytes =
            readSettingNumber("FaceMemory", IfMissing::Silent);
        megabytes && *megabytes >= 0) {
        TileMemory::shared().setLimit(std::uint64_t(*megabytes) << 20);
    }

    std::vector<const char*> argv;
    for (const std::string& token : commandLine) {
        argv.push_back(token.c_str());
    }
    std::array<std::string, 1> files;
    const int found = applyCommandLine(int(argv.size()), argv.data(), files);
    // A save the last run was killed in is settled, whichever panorama this run opens.
    if (const std::string folder = lastDialogFolder(); !folder.empty()) {
        recoverInterruptedSaves(folder);
    }
    openFirstDocument(found > 0 ? &files[0] : nullptr);

    viewHeading_ = 0.0f;
    viewPitch_ = 0.0f;
    exposure_.load();
    // Unsaved work a run that ended without closing kept comes back if the user wants it.
    if (recoveryWanted_) {
        offerRecovery();
        recovery_ = std::make_unique<RecoveryKeeper>();
    }
    window_.resizeForView(calculateNominalSize(*document_, defaultFieldOfView));
    window_.commandsChanged();
    updateTitle();
    window_.showNormal();
    tellOpeningProblems(*document_, prompts_);
    return 0;
}

void EditorEngine::openFirstDocument(const std::string* fileName) {
    if (fileName != nullptr) {
        auto document = std::make_unique<PaintedSixImage>();
        try {
            readFromFile(*document, prompts_, -1, *fileName);
            // Named as File > Open names it, so that Save writes back to its files; by its
            // full name, which stays right whatever folder the program is in later.
            std::error_code error;
            const std::filesystem::path full = std::filesystem::absolute(*fileName, error);
            nameAfterOpenedFile(*document, error ? *fileName : full.string(), -1);
            document_ = std::move(document);
            RecentFiles::add(fullName(*fileName));
        } catch (const ioException& error) {
            prompts_.showFileError(error);
        }
    }
    if (!document_) {
        std::string defaultFile;
        readDefaultFile(defaultFile);
        auto document = std::make_unique<PaintedSixImage>();
        try {
            readFromFile(*document, prompts_, -1, defaultFile);
            document_ = std::move(document);
        } catch (const ioException&) {
            // The default panorama is a convenience; without it the empty cube follows.
        }
    }
    if (!document_) {
        const IntSize side{startFaceSide, startFaceSide};
        document_ = std::make_unique<PaintedSixImage>(side, side);
    }
}

void EditorEngine::endProgram() {
    if (ended_) {
        return;
    }
    ended_ = true;
    if (exchange_) {
        // A plug-in run waiting for a view is told that none will come.
        exchange_->close();
        exchange_.reset();
    }
    document_.reset();
}

// The main loop's pass.

bool EditorEngine::runPass() {
    if (quitRequested_ || !exchange_ || !exchange_->channel().isOpen() || launchCheckPending()) {
        return false;
    }
    return exchange_->runPass();
}

std::vector<int> EditorEngine::waitDescriptors() {
    std::vector<int> descriptors;
    if (exchange_) {
        const IPCChannel::Descriptors link = exchange_->channel().waitDescriptors();
        descriptors.push_back(link.doorbell);
        if (link.peer >= 0) {
            descriptors.push_back(link.peer);
        }
    }
    for (int descriptor : paintPrograms_.descriptors(recordedPeer())) {
        descriptors.push_back(descriptor);
    }
    return descriptors;
}

void EditorEngine::loadSavedCanvasFile() {
    if (!canvasFileStamp_.savedSince(canvasFilePath_)) {
        return;
    }
    const bool wasModified = document_->modified();
    const HistoryCommands before = historyCommands();
    loadCanvasFile(*document_, canvasFilePath_);
    if (wasModified != document_->modified()) {
        updateTitle();
    }
    noteHistoryCommands(before);
    window_.requestRedraw();
}

// Commands.

bool EditorEngine::isAvailable(EditorCommand command) const {
    switch (command) {
    case EditorCommand::Save:
    case EditorCommand::SaveAs:
    case EditorCommand::ResizePanorama:
    case EditorCommand::PaintThisView:
    case EditorCommand::Forward:
    case EditorCommand::Left:
    case EditorCommand::Right:
    case EditorCommand::Back:
    case EditorCommand::Up:
    case EditorCommand::Down:
    case EditorCommand::ZoomIn:
    case EditorCommand::ZoomOut:
    case EditorCommand::ActualPixels:
        return document_ != nullptr;
    case EditorCommand::Undo:
        return document_ != nullptr &&
               (document_->history().canUndo() || document_->paintPending());
    case EditorCommand::Redo:
        return document_ != nullptr && document_->history().canRedo();
    case EditorCommand::ExposureBrighter:
    case EditorCommand::ExposureDarker:
    case EditorCommand::ExposureReset:
    case EditorCommand::ToneCurveClip:
    case EditorCommand::ToneCurveFilmic:
        return document_ != nullptr && document_->highDynamicRange();
    case EditorCommand::New:
    case EditorCommand::Open:
    case EditorCommand::Exit:
    case EditorCommand::About:
    case EditorCommand::Help:
    case EditorCommand::Preferences:
    case EditorCommand::ToggleRuntimeDebugging:
        return true;
    }
    return false;
}

void EditorEngine::setViewAngles(float heading, float pitch) {
    viewHeading_ = heading;
    viewPitch_ = clampPitch(pitch);
    updateTitle();
}

void EditorEngine::setView(float heading, float pitch) {
    setViewAngles(heading, pitch);
    window_.requestRedraw();
}

bool EditorEngine::showStandardView(EditorCommand view) {
    const std::optional<StandardView> angles = standardView(view);
    if (!angles) {
        return false;
    }
    setView(angles->heading, angles->pitch);
    return true;
}

bool EditorEngine::changeExposure(EditorCommand command) {
    const std::optional<Exposure> changed = ViewExposure::changedBy(exposure(), command);
    return changed && setExposure(*changed);
}

bool EditorEngine::setExposure(const Exposure& exposure) {
    // An 8-bit panorama is shown as it is: it has no exposure to change.
    if (!document_ || !document_->highDynamicRange() || !exposure_.set(exposure)) {
        return false;
    }
    updateTitle();
    window_.commandsChanged();
    window_.requestRedraw();
    return true;
}

SaveOutcome EditorEngine::saveUntilDone(bool askForName) {
    if (!document_) {
        return SaveOutcome::Cancelled;
    }
    SaveOutcome outcome = SaveOutcome::Cancelled;
    for (;;) {
        try {
            outcome = askForName ? ::saveAs(*document_, prompts_) : ::save(*document_, prompts_);
            if (outcome == SaveOutcome::Saved && !document_->fileName().empty()) {
                RecentFiles::add(fullName(document_->fileName()));
            }
            break;
        } catch (const ioException& error) {
            prompts_.showFileError(error);
            askForName = true;
        }
    }
    updateTitle();
    return outcome;
}

SaveOutcome EditorEngine::save() {
    return saveUntilDone(false);
}

SaveOutcome EditorEngine::saveAs() {
    return saveUntilDone(true);
}

SaveOutcome EditorEngine::saveAsType(const std::string& fileName, int saveIndex) {
    if (!document_) {
        throw ioException(fileName, ioException::Writing);
    }
    const SaveOutcome outcome = ::saveAsType(*document_, prompts_, fileName, saveIndex);
    updateTitle();
    return outcome;
}

namespace {

// The name of the file the user chose in the Open dialog, kept on its way to the caller's
// prompts.
class ChoiceRecordingPrompts : public ForwardingPrompts {
public:
    using ForwardingPrompts::ForwardingPrompts;

    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest& request) override {
        std::optional<FileDialogChoice> choice = ForwardingPrompts::chooseFileToOpen(request);
        if (choice) {
            chosen = choice->fileName;
        }
        return choice;
    }

    std::string chosen;
};

} // namespace

bool EditorEngine::saveQuestionAllowsReplacing() {
    return exchange_ &&
           (!document_ || askSaveChanges(*document_, prompts_, MessageButtons::YesNoCancel) !=
                              SaveChangesOutcome::Cancelled);
}

void EditorEngine::opened(bool replaced, const std::string& fileName) {
    if (replaced) {
        setViewAngles(0.0f, 0.0f);
        window_.commandsChanged();
    }
    window_.requestRedraw();
    if (replaced) {
        RecentFiles::add(fullName(fileName));
        tellOpeningProblems(*document_, prompts_);
    }
}

bool EditorEngine::open() {
    if (!saveQuestionAllowsReplacing()) {
        return false;
    }
    auto candidate = std::make_unique<PaintedSixImage>();
    ChoiceRecordingPrompts prompts(prompts_);
    bool replaced = false;
    try {
        if (openDialog(*candidate, prompts, false) == OpenOutcome::Opened) {
            const IPCBlock& header = exchange_->takeHeader();
            // Opening renders no view: the canvas waits for the next Paint this view.
            installDocument(panoramaPlace(), std::move(candidate), header, false);
            replaced = true;
        }
    } catch (const ioException& error) {
        prompts_.showFileError(error);
    }
    opened(replaced, prompts.chosen);
    return replaced;
}

bool EditorEngine::opensAsPanorama(const std::string& fileName) {
    return standardFileTypes().findOpenType(fileName) != -1;
}

bool EditorEngine::openFile(const std::string& fileName) {
    if (!saveQuestionAllowsReplacing()) {
        return false;
    }
    const std::string name = fullName(fileName);
    auto candidate = std::make_unique<PaintedSixImage>();
    bool replaced = false;
    try {
        readFromFile(*candidate, prompts_, -1, name);
        // Named, and its folder and type remembered, as the Open dialog does.
        const int type = standardFileTypes().findOpenType(name);
        rememberDialogPlace(name, type);
        nameAfterOpenedFile(*candidate, name, -1);
        const IPCBlock& header = exchange_->takeHeader();
        installDocument(panoramaPlace(), std::move(candidate), header, false);
        replaced = true;
    } catch (const ioException& error) {
        prompts_.showFileError(error);
    }
    opened(replaced, name);
    return replaced;
}

bool EditorEngine::openRecent(const std::string& fileName) {
    if (pathKind(fileName) == PathKind::Missing) {
        RecentFiles::remove(fileName);
        showModuleMessage("The panorama \"" + fileName +
                              "\" is no longer there. It is taken off File > Open Recent.",
                          MessageIcon::Warning);
        return false;
    }
    return openFile(fileName);
}

PaintOutcome EditorEngine::paintThisView() {
    const PaintOutcome outcome = beginPaintThisView();
    if (outcome != PaintOutcome::Launching) {
        return outcome;
    }
    paintPrograms_.waitForStartCheck();
    return finishPaintLaunch();
}

PaintOutcome EditorEngine::beginPaintThisView() {
    if (!document_ || !exchange_ || launchCheckPending()) {
        return PaintOutcome::Failed;
    }
    document_->setView(viewHeading_, viewPitch_);
    // The canvas shows a float panorama as the window does; its paint comes back at that.
    document_->setCanvasExposure(exposure());
    if (exchange_->pluginAwaitsView()) {
        // A plug-in run waits for the view: send it at the size of its canvas.
        const IPCBlock& header = exchange_->takeHeader();
        if (const char* problem = checkCanvasToSend(header)) {
            exchange_->abandon(problem);
            return PaintOutcome::Failed;
        }
        // The canvas shows what the window shows, at the canvas's size.
        if (const std::optional<FieldOfView> shown =
                window_.shownFieldOfView(blockCanvasSize(header))) {
            document_->setFieldOfView(*shown);
        }
        exchange_->sendView(blockCanvasSize(header));
        window_.hide();
        return PaintOutcome::Sent;
    }
    // A zoomed view may propose more or fewer pixels than a canvas can have.
    const IntSize proposed = window_.proposedCanvasSize();
    const auto side = [](int pixels) {
        return std::clamp(pixels, smallestOfferedCanvasSide, largestOfferedCanvasSide);
    };
    const std::optional<IntSize> chosen = prompts_.chooseCanvasSize(
        document_->faceSize(CubeFace::Front), {side(proposed.width), side(proposed.height)},
        rememberedNewPanoramaSize_);
    if (!chosen) {
        return PaintOutcome::Cancelled;
    }
    // The canvas (four bytes a pixel) and its file's picture (three) must fit the memory.
    const std::string work =
        "A canvas of " + std::to_string(chosen->width) + " x " + std::to_string(chosen->height);
    const std::uint64_t needed = std::uint64_t(chosen->width) * std::uint64_t(chosen->height) * 7;
    if (!memoryHolds(needed, work, "Choose a smaller canvas.")) {
        return PaintOutcome::Failed;
    }
    try {
        const BusyCursor busy(window_);
        document_->resetCanvas(*chosen);
        document_->setFieldOfView(calculateNominalFOV(*document_, *chosen));
        document_->renderSentView(*chosen);
        deleteCanvasFile();
    } catch (const std::bad_alloc&) {
        tellMemoryShort(needed, work, "Choose a smaller canvas.");
        return PaintOutcome::Failed;
    }
    const std::optional<std::string> path = createTemporaryFile("T_HV", ".bmp");
    if (!path) {
        reportSystemError("Error creating temporary file");
        return PaintOutcome::Failed;
    }
    canvasFilePath_ = *path;
    try {
        writeCanvasFile(*document_, canvasFilePath_);
    } catch (const ioException& error) {
        prompts_.showFileError(error);
        deleteCanvasFile();
        return PaintOutcome::Failed;
    }
    canvasFileStamp_.noteWritten(canvasFilePath_);

    exchange_->nameSentViewInBlock();
    IPCBlock& block = exchange_->channel().block();
    block.canvasWidth = chosen->width;
    block.canvasHeight = chosen->height;

    if (!paintPrograms_.startPaintProgram(canvasFilePath_)) {
        return PaintOutcome::Failed;
    }
    return PaintOutcome::Launching;
}

PaintOutcome EditorEngine::finishPaintLaunch() {
    if (!launchCheckPending()) {
        return PaintOutcome::Failed;
    }
    const PaintProgramLaunch launch = paintPrograms_.finishStartCheck();
    if (!launch.started) {
        // Told in a box; the window stays as it is.
        return PaintOutcome::Failed;
    }
    // A plug-in the new program already runs keeps its place as the peer; it gives the
    // place back to the program when its run ends.
    const pid_t recorded = recordedPeer();
    if (launch.runningProcessId != 0 && (recorded == 0 || paintPrograms_.started(recorded))) {
        exchange_->channel().setPeerProcessId(std::uint32_t(launch.runningProcessId));
    }
    if (peerAlive()) {
        window_.hide();
    } else {
        window_.minimise();
    }
    exchange_->awaitCanvas();
    return PaintOutcome::Launched;
}

bool EditorEngine::newPanorama() {
    if (!exchange_) {
        return false;
    }
    const bool replaced = replaceDocument(panoramaPlace(), cmdNewPanorama, exchange_->takeHeader(),
                                          rememberedNewPanoramaSize_);
    if (replaced) {
        setViewAngles(0.0f, 0.0f);
        window_.commandsChanged();
    }
    window_.requestRedraw();
    if (replaced) {
        tellOpeningProblems(*document_, prompts_);
    }
    return replaced;
}

bool EditorEngine::resizePanorama(IntSize newSize) {
    if (!document_ || !document_->hasFaces()) {
        return false;
    }
    bool changes = false;
    for (const CubeFace face : allCubeFaces) {
        changes = changes || document_->faceSize(face) != newSize;
    }
    bool resized = false;
    const HistoryCommands before = historyCommands();
    // The new faces are made beside the old ones, which the history keeps: the memory must
    // hold them first, or the panorama stays as it is, with a word why.
    const std::string work = "Resizing the panorama to " + std::to_string(newSize.width) + " x " +
                             std::to_string(newSize.height);
    const std::uint64_t needed = std::uint64_t(cubeFaceCount) * std::uint64_t(newSize.width) *
                                 std::uint64_t(newSize.height) * 3;
    if (changes && !memoryHolds(needed, work, "The panorama is unchanged.")) {
        changes = false;
    }
    if (changes) {
        const BusyCursor busy(window_);
        try {
            resized = resizeDocumentFaces(*document_, newSize);
        } catch (const std::bad_alloc&) {
            tellMemoryShort(needed, work, "The panorama is unchanged.");
        }
    }
    if (resized) {
        document_->setModified(true);
        updateTitle();
        noteHistoryCommands(before);
    }
    window_.requestRedraw();
    return resized;
}

bool EditorEngine::memoryHolds(std::uint64_t bytes, const std::string& work,
                               const std::string& outcome) {
    const std::optional<AvailableMemory> free = readAvailableMemory();
    if (free && bytes > free->physical + free->pageFile) {
        tellMemoryShort(bytes, work, outcome);
        return false;
    }
    return true;
}

void EditorEngine::tellMemoryShort(std::uint64_t bytes, const std::string& work,
                                   const std::string& outcome) {
    const std::string text = work + " needs " + std::to_string(bytes >> 20) +
                             " MB of memory, more than this machine can give now. " + outcome;
    showMessage({.text = text,
                 .caption = "Halvoren",
                 .icon = MessageIcon::Warning,
                 .owner = prompts_.owner()});
}

bool EditorEngine::undo() {
    if (!document_) {
        return false;
    }
    document_->paintBack();
    return showHistoryStep(document_->undo());
}

bool EditorEngine::redo() {
    if (!document_) {
        return false;
    }
    document_->paintBack();
    return showHistoryStep(document_->redo());
}

bool EditorEngine::showHistoryStep(bool taken) {
    updateTitle();
    window_.commandsChanged();
    window_.requestRedraw();
    return taken;
}

EditorEngine::HistoryCommands EditorEngine::historyCommands() const {
    return {isAvailable(EditorCommand::Undo), isAvailable(EditorCommand::Redo)};
}

void EditorEngine::noteHistoryCommands(HistoryCommands before) {
    if (historyCommands() != before) {
        window_.commandsChanged();
    }
}

bool EditorEngine::requestClose() {
    window_.showNormal();
    window_.bringToFront();
    if (document_ && askSaveChanges(*document_, prompts_, MessageButtons::YesNoCancel) ==
                         SaveChangesOutcome::Cancelled) {
        return false;
    }
    // Saved or given up: nothing is kept for a next start.
    if (recovery_) {
        recovery_->discard();
        keptFaces_ = {};
    }
    deleteCanvasFile();
    quitRequested_ = true;
    return true;
}

void EditorEngine::deleteCanvasFile() {
    if (canvasFilePath_.empty()) {
        return;
    }
    if (!removeTemporaryFile(canvasFilePath_)) {
        const std::string text = "Error deleting temporary file \"" + canvasFilePath_ + "\"";
        reportSystemError(text.c_str());
    }
    canvasFilePath_.clear();
}

// State.

pid_t EditorEngine::recordedPeer() const {
    return exchange_ ? exchange_->recordedPeer() : 0;
}

bool EditorEngine::peerAlive() {
    return exchange_ && exchange_->peerAlive();
}

PanoramaPlace EditorEngine::panoramaPlace() {
    return {document_, window_, prompts_, exchange_->channel()};
}

// What the link's exchanges ask of the editor.

PaintedSixImage& EditorEngine::panorama() {
    return *document_;
}

bool EditorEngine::replaceByCommand(std::int32_t command, const IPCBlock& header) {
    if (!replaceDocument(panoramaPlace(), command, header, rememberedNewPanoramaSize_)) {
        return false;
    }
    setViewAngles(0.0f, 0.0f);
    window_.commandsChanged();
    tellOpeningProblems(*document_, prompts_);
    return true;
}

void EditorEngine::paintRecorded(bool wasModified) {
    if (!wasModified && document_->modified()) {
        updateTitle();
    }
}

void EditorEngine::projectPaint() {
    const HistoryCommands before = historyCommands();
    document_->paintBack();
    noteHistoryCommands(before);
}

void EditorEngine::exchangeEnded() {
    canvasFileStamp_.noteExchangeEnded();
}

void EditorEngine::peerEnded() {
    loadSavedCanvasFile();
}

bool EditorEngine::paintProgramRunning() {
    return peerAlive() || paintPrograms_.anyRunning();
}

std::string EditorEngine::titleText() const {
    if (!document_) {
        return windowTitle(std::nullopt, false, viewHeading_, viewPitch_);
    }
    return windowTitle(document_->title(), document_->modified(), viewHeading_, viewPitch_,
                       document_->highDynamicRange() ? std::optional(exposure()) : std::nullopt);
}

void EditorEngine::updateTitle() {
    window_.setTitle(titleText());
    syncRecovery();
}

void EditorEngine::syncRecovery() {
    if (!recovery_) {
        return;
    }
    const bool kept = !keptFaces_[0].empty();
    if (!document_ || !document_->modified()) {
        if (kept) {
            recovery_->discard();
            keptFaces_ = {};
        }
        return;
    }
    // Only a change of the faces is kept again, not a turn of the view.
    const SixImage::Faces& faces = document_->faces();
    if (kept && SixImage::sameTiles(faces, keptFaces_)) {
        return;
    }
    keptFaces_ = faces;
    recovery_->keep(faces, {document_->fileName(), document_->saveType(), viewHeading_, viewPitch_,
                            std::time(nullptr)});
}

void EditorEngine::offerRecovery() {
    const std::optional<RecoveryRecord> kept = findRecovery();
    if (!kept) {
        return;
    }
    char when[64] = "";
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", std::localtime(&kept->kept));
    const std::string name = kept->fileName.empty()
                                 ? std::string("an untitled panorama")
                                 : std::filesystem::path(kept->fileName).filename().string();
    const std::string text = "Halvoren was not closed properly and kept the unsaved changes to " +
                             name + " (" + when + ").\n\nRestore them?";
    const MessageAnswer answer = showMessage({.text = text,
                                              .caption = "Halvoren",
                                              .icon = MessageIcon::Question,
                                              .buttons = MessageButtons::YesNo,
                                              .owner = prompts_.owner(),
                                              .defaultAnswer = MessageAnswer::Yes});
    if (answer != MessageAnswer::Yes) {
        removeRecovery();
        return;
    }
    auto restored = std::make_unique<PaintedSixImage>();
    try {
        restoreRecovery(*restored, prompts_, *kept);
    } catch (const ioException& error) {
        prompts_.showFileError(error);
        return;
    }
    viewHeading_ = restored->heading();
    viewPitch_ = clampPitch(restored->pitch());
    document_ = std::move(restored);
}

void EditorEngine::endWithoutAsking() {
    // What is kept stays for the next start; the link's files and the canvas file go.
    if (recovery_) {
        recovery_->flush();
    }
    deleteCanvasFile();
    quitRequested_ = true;
}
