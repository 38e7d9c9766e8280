// The host's user-interface table on a terminal: message boxes are written to standard
// error, a dialog is answered from --answer, else asked on the terminal, else given its
// default button; the plug-in's waits watch the host's input.
#pragma once

#include "filter_interface/filter_interface.h"
#include "filter_interface/host_user_interface.h"
#include "tools/filterhost/host_input.h"
#include "tools/filterhost/progress_bar.h"

#include <cstdio>
#include <optional>

class TerminalUserInterface {
public:
    TerminalUserInterface(HostInput& input, ProgressBar& progress, std::optional<int> answer);

    TerminalUserInterface(const TerminalUserInterface&) = delete;
    TerminalUserInterface& operator=(const TerminalUserInterface&) = delete;

    // The platform data to put into the filter record; it points into this object.
    FilterPlatformData* platformData() { return &platformData_; }

    // The id the dialog ends with; -1 when it has no buttons.
    int answerDialog(const HostDialog& dialog);

private:
    static std::int32_t messageBox(void* context, const void* owner, const char* caption,
                                   const char* text, std::int32_t style);
    static std::int32_t dialogBox(void* context, const void* owner, const HostDialog* dialog);
    static std::int32_t processInput(void* context);

    HostInput& input_;
    ProgressBar& progress_;
    std::optional<int> answer_;
    HostUserInterface table_{};
    FilterPlatformData platformData_{};
};
