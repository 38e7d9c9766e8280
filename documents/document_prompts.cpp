#include "documents/document_prompts.h"

#include "documents/file_error_box.h"
#include "platform/message_sink.h"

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
    return {};
}

const void* DocumentPrompts::owner() const {
    return nullptr;
}
