#include "cli_prompts.h"

#include "platform/message_sink.h"

#include <unistd.h>

#include <cstdio>

CliPrompts::CliPrompts(std::string command, std::optional<int> verticalFieldOfView)
    : command_(std::move(command)), verticalFieldOfView_(verticalFieldOfView),
      terminal_(isatty(STDERR_FILENO) == 1) {}

std::optional<FileDialogChoice> CliPrompts::chooseFileToOpen(const FileDialogRequest&) {
    return std::nullopt; // names come from the command line
}

std::optional<FileDialogChoice> CliPrompts::chooseFileToSave(const FileDialogRequest&) {
    return std::nullopt;
}

std::optional<int> CliPrompts::askVerticalFieldOfView(int) {
    return verticalFieldOfView_;
}

void CliPrompts::showFileError(const ioException& error) {
    endProgress();
    std::fprintf(stderr, "%s\n", error.what());
}

void CliPrompts::progress(int done, int total) {
    if (!terminal_) {
        return;
    }
    std::fprintf(stderr, "\rhalvoren-cli %s: %s, %d of %d", command_.c_str(), activity_.c_str(),
                 done, total);
    std::fflush(stderr);
    progressShown_ = true;
    if (done >= total) {
        endProgress();
    }
}

void CliPrompts::pictureRead(const PictureOutcome& outcome) {
    pictures_.push_back(outcome);
}

void CliPrompts::tell(const std::string& text) {
    endProgress();
    std::fprintf(stderr, "halvoren-cli %s: %s\n", command_.c_str(), text.c_str());
}

void CliPrompts::endProgress() {
    if (progressShown_) {
        std::fputc('\n', stderr);
        progressShown_ = false;
    }
}

void installCliMessageSink() {
    setMessageSink([](const Message& message) {
        std::fprintf(stderr, "halvoren-cli: %s\n", message.text.c_str());
        return message.defaultAnswer;
    });
}
