// Routes the plug-in's message boxes and dialogs to the host's user-interface table while an
// entry call runs. Without a table, boxes go to standard error with their default answers.
#pragma once

#include "filter_interface/filter_interface.h"
#include "filter_interface/host_user_interface.h"
#include "platform/message_sink.h"

// The table the platform data names, or none when it is missing or older than ours.
const HostUserInterface* hostUserInterface(const FilterPlatformData* platformData);

// For the lifetime of the scope every showMessage of this library goes to the host's table.
class HostMessageScope {
public:
    explicit HostMessageScope(const FilterPlatformData* platformData);
    ~HostMessageScope();

    HostMessageScope(const HostMessageScope&) = delete;
    HostMessageScope& operator=(const HostMessageScope&) = delete;

private:
    MessageSink previous_;
};

// Runs one of the plug-in's dialogs through the host; answers the id it ended with, or -1
// when the host could not show it or gives no dialog function (or no table at all).
int showHostDialog(const FilterPlatformData* platformData, const HostDialog& dialog);
