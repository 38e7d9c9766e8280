// Trace lines for debugging the link and the plug-ins: sent to a DebugPrint listener (the
// halvoren-debugprint tool) when one is running for this user, else shown in a message box.
#pragma once

// Sends one line. The listener is looked for until one is found and then kept for the life
// of the process; lines sent after it went away are lost. The socket is named "DebugPrint",
// or HALVOREN_DEBUGPRINT_NAME when that is set.
void debugPrint(const char* text) noexcept;

// The name the listener binds and debugPrint sends to.
const char* debugPrintSocketName() noexcept;
