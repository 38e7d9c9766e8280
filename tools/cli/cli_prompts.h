// What the document operations ask, answered from the command line: no dialogs, the
// vertical field of view of a cylinder from --vfov, file errors and progress on standard
// error (progress only when it is a terminal).
#pragma once

#include "documents/document_prompts.h"

#include <optional>
#include <string>
#include <vector>

class CliPrompts : public DocumentPrompts {
public:
    CliPrompts(std::string command, std::optional<int> verticalFieldOfView);

    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest&) override;
    std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest&) override;
    std::optional<int> askVerticalFieldOfView(int proposedDegrees) override;
    void showFileError(const ioException& error) override;
    void progress(int done, int total) override;
    void pictureRead(const PictureOutcome& outcome) override;
    // Messages for the user, as lines "halvoren-cli COMMAND: text" on standard error.
    void tell(const std::string& text) override;
    SaveOptions saveOptions() const override { return saveOptions_; }
    void setSaveOptions(const SaveOptions& options) { saveOptions_ = options; }

    // The picture files read so far, in the order read.
    const std::vector<PictureOutcome>& picturesRead() const { return pictures_; }

    // What the progress line says is going on ("reading sky_FR.png").
    void setActivity(std::string activity) { activity_ = std::move(activity); }

    // Ends a progress line left open.
    void endProgress();

private:
    std::string command_;
    std::string activity_;
    std::optional<int> verticalFieldOfView_;
    bool terminal_;
    bool progressShown_ = false;
    SaveOptions saveOptions_;
    std::vector<PictureOutcome> pictures_;
};

// Shows every message box of the core as a line on standard error.
void installCliMessageSink();
