// The host's user-interface table inside GIMP: the filter's message boxes and dialogs as GTK
// windows when the run is interactive and GIMP has a display; otherwise boxes go to GIMP's
// messages and a dialog takes the answer the procedure was called with (else its default
// button). The filter's waits watch GIMP's pipe to the plug-in, on which GIMP, while a filter
// runs, asks the plug-in to quit (the user cancelled the run, or GIMP is closing) and, in the
// extension, hands it further calls: those are taken at once (and refused, one filter running
// at a time), so that only GIMP's quit or the pipe's end ends the run.
#pragma once

#include "filter_interface/filter_interface.h"
#include "filter_interface/host_user_interface.h"

#include <cstdint>
#include <optional>

class GimpUserInterface {
public:
    // hostDescriptor: GIMP's pipe to the plug-in, or -1; takesCalls: the process is the
    // extension, whose pipe also brings calls.
    GimpUserInterface(bool interactive, std::optional<int> dialogAnswer, int hostDescriptor,
                      bool takesCalls);

    GimpUserInterface(const GimpUserInterface&) = delete;
    GimpUserInterface& operator=(const GimpUserInterface&) = delete;

    // The platform data to put into the filter record; it points into this object.
    FilterPlatformData* platformData() { return &platformData_; }

    // True once GIMP asked the plug-in to quit. In the extension a call waiting on the pipe is
    // taken here, and GIMP's quit ends the process inside.
    bool hostClosing();

    // How many boxes and dialogs the filter has shown.
    int shown() const { return shown_; }

    // The id the dialog ends with; -1 when it has no buttons.
    int answerDialog(const HostDialog& dialog);
    int answerBox(const char* caption, const char* text, int style);

private:
    static std::int32_t messageBox(void* context, const void* owner, const char* caption,
                                   const char* text, std::int32_t style);
    static std::int32_t dialogBox(void* context, const void* owner, const HostDialog* dialog);
    static std::int32_t processInput(void* context);

    bool interactive_;
    std::optional<int> dialogAnswer_;
    int hostDescriptor_;
    bool takesCalls_;
    int shown_ = 0;
    HostUserInterface table_{};
    FilterPlatformData platformData_{};
};
