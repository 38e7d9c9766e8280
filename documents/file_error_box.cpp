#include "documents/file_error_box.h"

#include "documents/file_error_reason.h"
#include "platform/message_sink.h"

void showFileErrorBox(const ioException& error) noexcept {
    try {
        // Below the box's own text: the real files and what is wrong with them.
        const std::string detail = fileErrorDetail(error);
        showModuleMessage(detail.empty() ? std::string(error.what())
                                         : std::string(error.what()) + "\n" + detail);
    } catch (...) {
    }
}

void showFileErrorBox(const std::string& fileName, ioException::Kind kind) noexcept {
    try {
        showFileErrorBox(ioException(fileName, kind));
    } catch (...) {
    }
}
