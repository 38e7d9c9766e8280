// Filling the table through which a plug-in reaches the host's windows, for the hosts that
// show them in different ways (a terminal, another program's windows).
#pragma once

#include "filter_interface/filter_interface.h"
#include "filter_interface/host_user_interface.h"

struct UserInterfaceFunctions {
    decltype(HostUserInterface::messageBox) messageBox;
    decltype(HostUserInterface::dialogBox) dialogBox;
    decltype(HostUserInterface::processInput) processInput;
};

// Points the platform data at the table and the table at the functions, which get context.
inline void bindUserInterface(HostUserInterface& table, FilterPlatformData& platformData,
                              void* context, const void* hostWindow, int inputDescriptor,
                              UserInterfaceFunctions functions) {
    table.size = sizeof table;
    table.context = context;
    table.messageBox = functions.messageBox;
    table.dialogBox = functions.dialogBox;
    table.inputDescriptor = inputDescriptor;
    table.processInput = functions.processInput;
    platformData.hostWindow = hostWindow;
    platformData.userInterface = &table;
}
