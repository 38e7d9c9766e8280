// A scope that records the message boxes shown meanwhile, each answered with its default.
#pragma once

#include "platform/message_sink.h"

#include <vector>

class CapturedMessages {
public:
    CapturedMessages()
        : previous_(setMessageSink([this](const Message& message) {
              shown.push_back(message);
              return message.defaultAnswer;
          })) {}
    ~CapturedMessages() { setMessageSink(std::move(previous_)); }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    std::vector<Message> shown;

private:
    MessageSink previous_;
};
