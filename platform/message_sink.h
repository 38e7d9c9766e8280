// The process-wide sink through which every message box of the core goes. The editor
// installs one that shows real boxes; tests and command-line tools install their own; by
// default a message is written to standard error and answered with its default button.
#pragma once

#include <functional>
#include <string>

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // The window that owns the box; none means a box without owner.
    const void* owner = nullptr;
    // What a sink that cannot ask anybody answers; the first button unless set.
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

using MessageSink = std::function<MessageAnswer(const Message&)>;

// Shows a message through the installed sink and returns the button chosen.
MessageAnswer showMessage(const Message& message);

// A box captioned with the module path, OK button: the usual box of the core.
void showModuleMessage(const std::string& text, MessageIcon icon = MessageIcon::None);

// Installs a sink and returns the previous one; an empty sink restores the default.
MessageSink setMessageSink(MessageSink sink);

// The first answer a box with these buttons offers.
MessageAnswer firstButton(MessageButtons buttons);

// The path of the running program (from /proc/self/exe), cut to its first 128 characters:
// the caption of the core's message boxes.
const std::string& moduleCaption();
