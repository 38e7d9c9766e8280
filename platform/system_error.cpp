#include "platform/system_error.h"

#include "platform/message_sink.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {
constexpr std::size_t pathRoom = 260;
}

void reportSystemError(const char* text) {
    reportSystemError(text, errno);
}

void reportSystemError(const char* text, int errorCode) {
    std::string systemText = std::strerror(errorCode);
    if (systemText.size() > pathRoom - 1) {
        systemText.resize(pathRoom - 1);
    }
    std::string message = text ? std::string(text) + ":\n" + systemText : systemText;
    if (message.size() > pathRoom - 1) {
        message.resize(pathRoom - 1);
    }
    showMessage({.text = message,
                 .caption = moduleCaption(),
                 .icon = MessageIcon::Error,
                 .buttons = MessageButtons::Ok});
}
