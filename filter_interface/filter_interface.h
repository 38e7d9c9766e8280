// Our definitions of the filter plug-in interface that paint programs offer: the entry form,
// the selectors, the result codes and the parts of the filter record that Halvoren's
// plug-ins use. Every field has a fixed width; the layout is shared by the plug-ins and by
// halvoren-filterhost, and the entry has C linkage.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Selectors the host passes to the entry.
enum {
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5,
};

// Result codes. A positive result is the plug-in's own: it has already told the user, and
// the host shows nothing more.
enum {
    filterNoError = 0,
    filterUserCanceled = -128,
    filterParamError = -50,
    filterMemFull = -108,
    filterBadParameters = -30100,
    filterBadMode = -30101,
    filterReportedError = 1,
};

// A rectangle of the image: bottom and right exclusive; all zero asks for nothing.
struct FilterRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// A size or position: rows (v) first, then columns (h).
struct FilterPoint {
    int16_t v;
    int16_t h;
};

// Non-zero when the user asked the host to cancel the filter.
typedef uint8_t (*FilterAbortProc)(void);
typedef void (*FilterProgressProc)(int32_t done, int32_t total);
// Makes the host provide inData and outData for the rectangles just set; 0 or
// filterUserCanceled.
typedef int16_t (*FilterAdvanceStateProc)(void);

struct HostUserInterface;

// What the host's platform gives the plug-in: the window that owns the plug-in's boxes and
// dialogs, and the table through which the plug-in shows them (none: the plug-in writes to
// standard error and takes the default answers).
struct FilterPlatformData {
    const void* hostWindow;
    const struct HostUserInterface* userInterface;
};

// The fields of the host's filter record that the plug-ins use.
struct FilterRecord {
    FilterAbortProc abortProc;
    FilterProgressProc progressProc;
    FilterAdvanceStateProc advanceState;
    struct FilterPoint wholeSize;
    int16_t planes;
    struct FilterRect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    struct FilterRect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    // Non-zero: the host blends the output back outside the selection.
    uint8_t autoMask;
    // Host buffers for inRect and outRect, planes interleaved, rows rowBytes apart.
    void* inData;
    int32_t inRowBytes;
    // Step between input pixels; 0 when the host leaves it unset (then planes).
    int32_t inColumnBytes;
    void* outData;
    int32_t outRowBytes;
    struct FilterPlatformData* platformData;
};

// What the About selector receives instead of a filter record.
struct FilterAboutRecord {
    struct FilterPlatformData* platformData;
};

// The form of every plug-in entry: selector, filter record (or about record for the About
// selector), the host's slot for the plug-in's data, and the result the plug-in sets.
typedef void (*FilterEntry)(int16_t selector, void* parameters, intptr_t* data, int16_t* result);

#ifdef __cplusplus
}
#endif
