#include "documents/document_prompts.h"

#include "documents/file_error_box.h"
#include "platform/message_sink.h"
#include "platform/settings_store.h"

void DocumentPrompts::showFileError(const ioException& error) {
    showFileErrorBox(error);
}

void DocumentPrompts::setBusy(bool) {}

void DocumentPrompts::progress(int, int) {}

void DocumentPrompts::pictureRead(const PictureOutcome&) {}

void DocumentPrompts::tell(const std::string& text) {
    Message message;
    message.text = text;
    message.caption = moduleCaption();
    message.icon = MessageIcon::Information;
    message.owner = owner();
    showMessage(message);
}

SaveOptions DocumentPrompts::saveOptions() const {
    SaveOptions options;
    if (readSettingNumber("EXRFloat", IfMissing::Silent).value_or(0) == 1) {
        options.exrSamples = FloatSamples::full;
    }
    return options;
}

const void* DocumentPrompts::owner() const {
    return nullptr;
}
