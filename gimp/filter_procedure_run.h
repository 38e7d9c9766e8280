// One call of a filter's GIMP procedure: the filter file loaded, the drawable's colour read
// into the host's image, the filter driven through its selectors by the shared host code with
// GIMP's progress bar, and the result written back into the drawable as one undo step. The
// whole drawable is the canvas, whatever is selected: the editor needs the whole view back.
#pragma once

#include "gimp/procedures/filter_procedures.h"

#include <libgimp/gimp.h>

#include <optional>
#include <string>

struct ProcedureCall {
    // Whether the filter may show windows: an interactive run in a GIMP with a display.
    bool interactive = false;
    gint32 image = -1;
    gint32 drawable = -1;
    // The Watermark Mismatch dialog's answer for a run that shows no windows.
    std::optional<int> dialogAnswer;
    // GIMP's pipe to the plug-in, watched while the filter waits; -1 when unknown.
    int hostDescriptor = -1;
    // Whether the run is the extension's, whose pipe also brings other calls.
    bool inExtension = false;
};

struct ProcedureOutcome {
    GimpPDBStatusType status = GIMP_PDB_SUCCESS;
    // For GIMP to show with an error status.
    std::string error;
};

ProcedureOutcome runFilterProcedure(const FilterProcedure& procedure, const ProcedureCall& call);

// The filter's About box; a filter that shows none is described by the host.
ProcedureOutcome runAboutProcedure(const FilterProcedure& procedure, const ProcedureCall& call);

// The outcome as a procedure's return values for GIMP: the status, and the error text when
// there is one. They stay valid until the next call.
void returnOutcome(const ProcedureOutcome& outcome, gint* returnCount, GimpParam** returnValues);
