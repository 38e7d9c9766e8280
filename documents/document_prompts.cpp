#include "documents/document_prompts.h"

#include "documents/file_error_box.h"

void DocumentPrompts::showFileError(const ioException& error) {
    showFileErrorBox(error);
}

void DocumentPrompts::setBusy(bool) {}

void DocumentPrompts::progress(int, int) {}

void DocumentPrompts::pictureRead(const PictureOutcome&) {}

const void* DocumentPrompts::owner() const {
    return nullptr;
}
