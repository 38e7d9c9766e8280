#include "documents/file_error_box.h"

#include "platform/message_sink.h"

void showFileErrorBox(const ioException& error) noexcept {
    try {
        showModuleMessage(error.what());
    } catch (...) {
    }
}

void showFileErrorBox(const std::string& fileName, ioException::Kind kind) noexcept {
    try {
        showFileErrorBox(ioException(fileName, kind));
    } catch (...) {
    }
}
