#include "plugins/host_message_sink.h"

#include <cstdio>
#include <string>

namespace {

std::int32_t boxStyle(const Message& message) {
    std::int32_t style = hostBoxOk;
    switch (message.buttons) {
    case MessageButtons::Ok:
        style = hostBoxOk;
        break;
    case MessageButtons::OkCancel:
        style = hostBoxOkCancel;
        break;
    case MessageButtons::YesNo:
        style = hostBoxYesNo;
        break;
    case MessageButtons::YesNoCancel:
        style = hostBoxYesNoCancel;
        break;
    case MessageButtons::RetryCancel:
        style = hostBoxRetryCancel;
        break;
    }
    switch (message.icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        style |= hostBoxIconInformation;
        break;
    case MessageIcon::Warning:
        style |= hostBoxIconWarning;
        break;
    case MessageIcon::Error:
        style |= hostBoxIconError;
        break;
    case MessageIcon::Question:
        style |= hostBoxIconQuestion;
        break;
    }
    return style;
}

MessageAnswer answerOf(std::int32_t id, MessageAnswer fallback) {
    switch (id) {
    case hostAnswerOk:
        return MessageAnswer::Ok;
    case hostAnswerCancel:
        return MessageAnswer::Cancel;
    case hostAnswerRetry:
        return MessageAnswer::Retry;
    case hostAnswerYes:
        return MessageAnswer::Yes;
    case hostAnswerNo:
        return MessageAnswer::No;
    default:
        return fallback;
    }
}

} // namespace

const HostUserInterface* hostUserInterface(const FilterPlatformData* platformData) {
    if (platformData == nullptr || platformData->userInterface == nullptr) {
        return nullptr;
    }
    const HostUserInterface* table = platformData->userInterface;
    return table->size >= sizeof(HostUserInterface) ? table : nullptr;
}

HostMessageScope::HostMessageScope(const FilterPlatformData* platformData) {
    const HostUserInterface* table = hostUserInterface(platformData);
    if (table == nullptr || table->messageBox == nullptr) {
        previous_ = setMessageSink({});
        return;
    }
    const void* hostWindow = platformData->hostWindow;
    previous_ = setMessageSink([table, hostWindow](const Message& message) {
        const void* owner = message.owner != nullptr ? message.owner : hostWindow;
        const std::int32_t id = table->messageBox(table->context, owner, message.caption.c_str(),
                                                  message.text.c_str(), boxStyle(message));
        return answerOf(id, message.defaultAnswer);
    });
}

HostMessageScope::~HostMessageScope() {
    setMessageSink(std::move(previous_));
}

int showHostDialog(const FilterPlatformData* platformData, const HostDialog& dialog) {
    const HostUserInterface* table = hostUserInterface(platformData);
    if (table == nullptr || table->dialogBox == nullptr) {
        // A host without a dialog function cannot show it, as a host whose function fails.
        return -1;
    }
    return table->dialogBox(table->context, platformData->hostWindow, &dialog);
}
