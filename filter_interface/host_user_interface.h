// The table through which a host shows a plug-in's message boxes and dialogs and lets the
// plug-in keep the host alive while it waits. The host passes it in the platform data of
// the filter record; every call runs on the host thread that called the plug-in's entry.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Message box styles: one button set, optionally with one icon.
enum {
    hostBoxOk = 0x00,
    hostBoxOkCancel = 0x01,
    hostBoxYesNoCancel = 0x03,
    hostBoxYesNo = 0x04,
    hostBoxRetryCancel = 0x05,
    hostBoxButtonMask = 0x0f,
    hostBoxIconError = 0x10,
    hostBoxIconQuestion = 0x20,
    hostBoxIconWarning = 0x30,
    hostBoxIconInformation = 0x40,
    hostBoxIconMask = 0xf0,
};

// Button ids a message box answers.
enum {
    hostAnswerOk = 1,
    hostAnswerCancel = 2,
    hostAnswerRetry = 4,
    hostAnswerYes = 6,
    hostAnswerNo = 7,
};

// Kinds of dialog control.
enum {
    hostControlCentredText = 0,
    hostControlButton = 1,
    hostControlDefaultButton = 2,
};

// One control of a dialog; positions and sizes are in dialog units.
struct HostDialogControl {
    int32_t kind;
    // The id a button ends the dialog with; -1 for a text.
    int32_t id;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    const char* text;
};

// A modal dialog of the plug-in, named as its resource is named; it ends with the id of the
// button chosen.
struct HostDialog {
    const char* name;
    const char* caption;
    int16_t width;
    int16_t height;
    const char* fontName;
    int16_t fontPoints;
    int32_t controlCount;
    const struct HostDialogControl* controls;
};

struct HostUserInterface {
    // sizeof(struct HostUserInterface) as the host knows it.
    uint32_t size;
    void* context;
    // Shows a box owned by owner with the given style; answers the button id.
    int32_t (*messageBox)(void* context, const void* owner, const char* caption, const char* text,
                          int32_t style);
    // Runs the dialog owned by owner; answers the id it ended with, or -1 when it cannot be
    // shown.
    int32_t (*dialogBox)(void* context, const void* owner, const struct HostDialog* dialog);
    // A descriptor that becomes readable while the host has input waiting; -1 for none.
    int32_t inputDescriptor;
    // Takes all waiting input: the user's work in the host is dropped, everything else is
    // handled. Answers non-zero when the host is being closed.
    int32_t (*processInput)(void* context);
};

#ifdef __cplusplus
}
#endif
