#include "link/debug_print.h"

#include "platform/debug_print_socket.h"
#include "platform/message_sink.h"

#include <cstdlib>

const char* debugPrintSocketName() noexcept {
    const char* name = std::getenv("HALVOREN_DEBUGPRINT_NAME");
    return name != nullptr && *name != '\0' ? name : "DebugPrint";
}

void debugPrint(const char* text) noexcept {
    static DebugPrintSocket listener;
    const char* line = text != nullptr ? text : "";
    if (!listener.connected() && !listener.connect(debugPrintSocketName())) {
        try {
            showModuleMessage(line);
        } catch (...) {
        }
        return;
    }
    // A listener that has gone away is not looked for again: its lines are lost.
    (void)listener.send(line);
}
