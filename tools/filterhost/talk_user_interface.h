// The host's user-interface table when another program runs the host and shows its windows
// (a paint program's bridge): every box, dialog and progress step is one JSON line on
// standard output, and a box or dialog waits for its answer on standard input (HostInput with
// commands). A box answers its button id; a dialog the id of the button chosen.
//
//   {"progress": {"done": 1, "total": 4}}
//   {"box": {"caption": "...", "text": "...", "icon": "error", "buttons": [1]}}
//   {"dialog": {"name": "WMARK_BAD", "caption": "...", "texts": ["..."],
//               "buttons": [{"id": 1003, "text": "...", "default": false}, ...]}}
//   {"view": {"heading": 315, "pitch": 0, "name": "h=315° v=0°"}}
//
// With no answer (the input ended, the host closes or aborts) a box takes its cancel button
// (else its first) and a dialog its default button.
#pragma once

#include "filter_interface/filter_interface.h"
#include "filter_interface/host_user_interface.h"
#include "tools/filterhost/host_input.h"

#include <cstdint>
#include <cstdio>
#include <string>

class TalkUserInterface {
public:
    TalkUserInterface(HostInput& input, std::FILE* output);

    TalkUserInterface(const TalkUserInterface&) = delete;
    TalkUserInterface& operator=(const TalkUserInterface&) = delete;

    // The platform data to put into the filter record; it points into this object.
    FilterPlatformData* platformData() { return &platformData_; }

    void progress(std::int32_t done, std::int32_t total);

    // The view the filter received, in radians, told after a run.
    void view(float heading, float pitch);

    std::int32_t answerBox(const char* caption, const char* text, std::int32_t style);
    std::int32_t answerDialog(const HostDialog& dialog);

private:
    static std::int32_t messageBox(void* context, const void* owner, const char* caption,
                                   const char* text, std::int32_t style);
    static std::int32_t dialogBox(void* context, const void* owner, const HostDialog* dialog);
    static std::int32_t processInput(void* context);

    void tell(const std::string& line);

    HostInput& input_;
    std::FILE* output_;
    HostUserInterface table_{};
    FilterPlatformData platformData_{};
};
