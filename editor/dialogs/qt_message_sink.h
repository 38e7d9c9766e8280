// The core's message boxes as Qt message boxes: modal, owned by the window the message names
// (when it is one of this program's windows) or else by the active window, with the
// message's caption, icon, buttons and default button.
#pragma once

#include "platform/message_sink.h"

class QWidget;

// Shows one message and returns the button pressed; closing the box answers as Escape does
// (Cancel or No where the box has one, else OK).
MessageAnswer showMessageBox(const Message& message);

// Installs showMessageBox as the process's message sink; returns the previous sink.
MessageSink installQtMessageSink();

// The widget behind an owner handle of the core: a top-level widget of this program, or none
// (a handle that is no window of ours is never taken for one).
QWidget* ownerWidget(const void* owner);
