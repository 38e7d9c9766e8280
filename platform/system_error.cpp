#include "platform/system_error.h"

#include "platform/message_sink.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t pathRoom = 260;
}

void reportSystemError(const char* text) {
    reportSystemError(text, errno);
}

void reportSystemError(const char* text, int errorCode) {
    reportFailure(text, errorCode == 0 ? std::string() : std::string(std::strerror(errorCode)));
}

void reportFailure(const char* text, const std::string& cause) {
    showModuleMessage(failureText(text, cause), MessageIcon::Error);
}

std::string failureText(const char* text, const std::string& cause) {
    std::string why = cause;
    if (why.size() > pathRoom - 1) {
        why.resize(pathRoom - 1);
    }
    std::string message = text == nullptr ? why
                          : why.empty()   ? text
                                          : std::string(text) + ":\n" + why;
    if (message.size() > pathRoom - 1) {
        message.resize(pathRoom - 1);
    }
    return message;
}
