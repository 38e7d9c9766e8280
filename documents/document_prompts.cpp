#include "documents/document_prompts.h"

#include "platform/message_sink.h"

void DocumentPrompts::showFileError(const ioException& error) {
    showMessage({.text = error.what(),
                 .caption = moduleCaption(),
                 .icon = MessageIcon::Error,
                 .buttons = MessageButtons::Ok,
                 .owner = owner()});
}

void DocumentPrompts::setBusy(bool) {}

void DocumentPrompts::progress(int, int) {}

const void* DocumentPrompts::owner() const {
    return nullptr;
}
