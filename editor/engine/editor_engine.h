// The editor without its window: the current panorama, the view, the link to the plug-ins
// (its exchanges in LinkExchange) and the paint program. Its owner calls start once, then
// runPass whenever one of waitDescriptors() becomes readable (and again at once while runPass
// returns true), and turns the user's commands into calls of the command operations. The
// window the engine shows, hides and redraws is an interface it is given, so the Qt editor
// and halvoren-cli serve drive the same class.
#pragma once

#include "base/int_size.h"
#include "documents/save_commands.h"
#include "editor/engine/canvas_file_stamp.h"
#include "editor/engine/editor_command.h"
#include "editor/engine/editor_prompts.h"
#include "editor/engine/editor_window.h"
#include "editor/engine/exposed_prompts.h"
#include "editor/engine/link_exchange.h"
#include "editor/engine/paint_programs.h"
#include "editor/engine/recovery_keeper.h"
#include "editor/engine/replace_document.h"
#include "editor/engine/view_exposure.h"
#include "geometry/painted_six_image.h"
#include "link/ipc_block.h"
#include "link/ipc_channel.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What Paint this view did: sent the view into a waiting plug-in run, started the paint
// program on a new canvas file (Launching: started, its start-up check still under way),
// was cancelled in the size question, or failed (the user was told why).
enum class PaintOutcome { Sent, Launched, Launching, Cancelled, Failed };

class EditorEngine : private ExchangeEditor {
public:
    // The face size of the panorama made when no other can be opened at start.
    static constexpr int startFaceSide = 256;

    EditorEngine(EditorWindow& window, EditorPrompts& prompts);
    // Ends the program's use of the link if endProgram has not: see there.
    ~EditorEngine() override;

    EditorEngine(const EditorEngine&) = delete;
    EditorEngine& operator=(const EditorEngine&) = delete;

    // Program start, the window being made but not shown: creates the link (which refuses a
    // second editor), applies the command line (program first; NAME=VALUE sets a variable,
    // the first other token names the panorama to open), opens the first panorama (that
    // file, else "DefaultFile", else an empty cube of 256-pixel faces; a save killed half way
    // in the folder of the last file dialog is settled first), sizes the window for
    // its nominal view and shows it. Returns 0, or 1 after the link's text when it could
    // not be created; the window is then never shown.
    int start(std::span<const std::string> commandLine);

    // One pass of the main loop: one step of the exchange under way, if the other side has
    // made one possible. True when something was done, so that the next step may already be
    // possible; false when there is nothing to do until a descriptor becomes readable, and
    // once quitRequested is set.
    bool runPass();

    // The descriptors the caller waits on between passes: the link's doorbell, the peer's
    // process, and the paint programs started that are still running. The set may change
    // after every pass and every command.
    std::vector<int> waitDescriptors();

    // Commands.

    // Whether the command can be chosen now: Save, Save As, Resize Panorama, Paint this view
    // and the views need a panorama, the exposure's commands one of high dynamic range; the
    // others always can.
    bool isAvailable(EditorCommand command) const;

    // The view shown: heading as it is, pitch clamped to ±90°; the title follows and the
    // view is redrawn.
    void setView(float heading, float pitch);
    // One of the six views of the View menu, as setView; false for any other command.
    bool showStandardView(EditorCommand view);

    // View > Exposure (Brighter, Darker, Reset, Clip, Filmic): the exposure a panorama of
    // high dynamic range is shown through changes and is kept; the title says it, the menus
    // and the view follow. False for any other command (and when nothing changed).
    bool changeExposure(EditorCommand command);
    // An exposure chosen outright (a script's), as changeExposure.
    bool setExposure(const Exposure& exposure);
    // The exposure the window shows a float panorama through (an 8-bit one ignores it).
    const Exposure& exposure() const override { return exposure_.exposure(); }
    // Whether a command's menu item shows a check mark: the tone curve in use.
    bool isChecked(EditorCommand command) const { return exposure_.checks(command); }

    // File > Save: the panorama's save; while a save fails it is reported and Save As
    // follows, until one call ends without failing. The title follows.
    SaveOutcome save();
    // File > Save As, repeated as Save repeats it.
    SaveOutcome saveAs();
    // Saves the panorama as fileName in the save type saveIndex, asking only before it saves
    // over files the panorama was read from damaged (a script's save); failures are thrown as
    // ioException. The title follows.
    SaveOutcome saveAsType(const std::string& fileName, int saveIndex);

    // File > Open: after the save question, the Open dialog; a panorama read replaces the
    // current one and is shown from the front. A read that fails is reported. True when the
    // panorama was replaced.
    bool open();

    // A panorama named by the user without the dialog (File > Open Recent, a file dropped on
    // the window): after the save question, read as Open reads the file it is given, its
    // type found from the name. True when the panorama was replaced.
    bool openFile(const std::string& fileName);
    // File > Open Recent: a file that is no longer there is taken off the list, and the
    // user is told; else openFile.
    bool openRecent(const std::string& fileName);
    // Whether a file name is of a panorama type that opens (a dropped file is taken only
    // then).
    static bool opensAsPanorama(const std::string& fileName);

    // Paint this view: sends the view into a plug-in run that waits for one, else writes a
    // new canvas file of the size the user chooses and starts the paint program on it,
    // waiting for its start-up check.
    PaintOutcome paintThisView();

    // Paint this view for a caller with an event loop: as paintThisView, but Launching once
    // the paint program has started. Its start-up check then ends with finishPaintLaunch,
    // when launchCheckDescriptor() becomes readable or after launchCheckTime(), whichever
    // comes first. Until then runPass does nothing.
    PaintOutcome beginPaintThisView();
    bool launchCheckPending() const { return paintPrograms_.startCheckPending(); }
    int launchCheckDescriptor() const { return paintPrograms_.startCheckDescriptor(); }
    // The start-up check's length, PaintPrograms::defaultStartCheckTime unless a test sets it.
    std::chrono::milliseconds launchCheckTime() const { return paintPrograms_.startCheckTime(); }
    void setLaunchCheckTime(std::chrono::milliseconds time) {
        paintPrograms_.setStartCheckTime(time);
    }
    // Decides whether the program started is the link's peer, and hides the window when it
    // is, else minimises it. Launched, or Failed when no check was under way or the program
    // failed at once (the window then stays as it is).
    PaintOutcome finishPaintLaunch();

    // File > New: the New Panorama dialog after the save question; true when the panorama
    // was replaced.
    bool newPanorama();

    // File > Resize Panorama after its dialog: every face gets the new size. Resizing is a
    // change to the panorama like paint, so it is marked modified and the title follows,
    // and Exit or Open ask before they drop it. True when a face changed its size.
    bool resizePanorama(IntSize newSize);

    // Edit > Undo and Redo: takes back the last change to the faces (paint that has not yet
    // reached them first lands, as the last change) or does again the last one taken back;
    // the title's modified mark follows. False with nothing to take back or do again.
    bool undo();
    bool redo();

    // Closing the window: asks to save a modified panorama (false when the user cancels),
    // deletes the canvas file and sets quitRequested.
    bool requestClose();

    // Before start: whether this editor keeps unsaved work for a next start and offers back
    // what an earlier run kept (the window editor does; serve, with nobody to ask, does not).
    void setRecoveryKept(bool kept) { recoveryWanted_ = kept; }

    // Ending by a signal (SIGTERM, SIGHUP, SIGINT): as closing, without asking, and keeping
    // the recovery of unsaved work for the next start; sets quitRequested.
    void endWithoutAsking();

    // After the last pass: cancels a plug-in run that waits, closes the link and frees the
    // panorama. Safe to call more than once.
    void endProgram();

    // State.
    PaintedSixImage* document() { return document_.get(); }
    float viewHeading() const override { return viewHeading_; }
    float viewPitch() const override { return viewPitch_; }
    TransferMode transferMode() const {
        return exchange_ ? exchange_->mode() : TransferMode::Receiving;
    }
    bool quitRequested() const { return quitRequested_; }
    const std::string& canvasFilePath() const { return canvasFilePath_; }
    timespec lastTransferTime() const { return canvasFileStamp_.lastTransferTime(); }
    IPCChannel* channel() { return exchange_ ? &exchange_->channel() : nullptr; }
    // The process id the link records as the paint program or plug-in; 0 for none.
    pid_t recordedPeer() const;
    // Whether a peer process is known and still running.
    bool peerAlive();
    // Whether the user is at work in the paint program: the link's peer runs, or a paint
    // program started from here still does (a plug-in host that took the peer's place in
    // the block may already have ended).
    bool paintProgramRunning();

    // The title the window shows now.
    std::string titleText() const;

private:
    // Whether the machine can give bytes now for work; when not, a box says so and what
    // became of it (outcome).
    bool memoryHolds(std::uint64_t bytes, const std::string& work, const std::string& outcome);
    void tellMemoryShort(std::uint64_t bytes, const std::string& work, const std::string& outcome);
    // After an undo or redo: the title, the commands and the view follow the faces.
    bool showHistoryStep(bool taken);
    // Whether Undo and Redo can be chosen; the window hears of a change in either.
    using HistoryCommands = std::pair<bool, bool>;
    HistoryCommands historyCommands() const;
    void noteHistoryCommands(HistoryCommands before);

    // The title, and the recovery of unsaved work, follow the panorama.
    void updateTitle();
    void syncRecovery();
    // At start: a recovery a run that ended without closing kept is offered back.
    void offerRecovery();
    SaveOutcome saveUntilDone(bool askForName);
    void openFirstDocument(const std::string* fileName);
    // The end of an open: the new panorama shown from the front, the user told of damaged
    // pictures, and the file put first in Open Recent.
    void opened(bool replaced, const std::string& fileName);
    bool saveQuestionAllowsReplacing();

    // The panorama's place, for replacing it (the link must be there).
    PanoramaPlace panoramaPlace();

    // The link's exchanges ask these of the editor (ExchangeEditor).
    PaintedSixImage& panorama() override;
    void setViewAngles(float heading, float pitch) override;
    bool replaceByCommand(std::int32_t command, const IPCBlock& header) override;
    void paintRecorded(bool wasModified) override;
    void projectPaint() override;
    void exchangeEnded() override;
    void peerEnded() override;

    void loadSavedCanvasFile();
    void deleteCanvasFile();

    EditorWindow& window_;
    // The caller's prompts, with saves at the exposure shown.
    ExposedPrompts prompts_;
    std::unique_ptr<LinkExchange> exchange_;
    std::unique_ptr<PaintedSixImage> document_;
    // The recovery of unsaved work, from start on, and the faces it was last given (none
    // while nothing is kept).
    std::unique_ptr<RecoveryKeeper> recovery_;
    SixImage::Faces keptFaces_;
    bool recoveryWanted_ = true;
    float viewHeading_ = 0.0f;
    float viewPitch_ = 0.0f;
    ViewExposure exposure_;
    bool quitRequested_ = false;
    std::string canvasFilePath_;
    CanvasFileStamp canvasFileStamp_;
    // The New Panorama dialog's size, which the Choose size dialog also sets.
    IntSize rememberedNewPanoramaSize_;
    PaintPrograms paintPrograms_;
    bool ended_ = false;
};
