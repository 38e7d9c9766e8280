#include "platform/message_sink.h"

#include <unistd.h>

#include <array>
#include <cstdio>

namespace {

constexpr std::size_t captionRoom = 128;

MessageAnswer writeToStandardError(const Message& message) {
    std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
    return message.defaultAnswer;
}

MessageSink& installedSink() {
    static MessageSink sink = writeToStandardError;
    return sink;
}

} // namespace

MessageAnswer showMessage(const Message& message) {
    return installedSink()(message);
}

void showModuleMessage(const std::string& text, MessageIcon icon) {
    showMessage({.text = text, .caption = moduleCaption(), .icon = icon});
}

MessageSink setMessageSink(MessageSink sink) {
    MessageSink previous = std::move(installedSink());
    installedSink() = sink ? std::move(sink) : MessageSink(writeToStandardError);
    return previous;
}

MessageAnswer firstButton(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
        return MessageAnswer::Retry;
    }
    return MessageAnswer::Ok;
}

const std::string& moduleCaption() {
    static const std::string caption = [] {
        std::array<char, 4096> path{};
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
        std::string text = length > 0 ? std::string(path.data(), std::size_t(length)) : "Halvoren";
        if (text.size() > captionRoom) {
            text.resize(captionRoom);
        }
        return text;
    }();
    return caption;
}
