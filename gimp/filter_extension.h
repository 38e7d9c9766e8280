// The process that stays while GIMP runs: an extension, started at GIMP's start, that sets up
// GEGL once and runs the filters there. A filter's procedure still starts a process of its
// own (GIMP's menus and Script-Fu call it), but that process sets up nothing and hands the
// run to the extension, which costs a few milliseconds instead of GEGL's start; without the
// extension (it was not started, or it ended) the procedure runs the filter itself.
#pragma once

#include "gimp/filter_procedure_run.h"

#include <libgimp/gimp.h>

#include <functional>
#include <optional>

// The extension's procedure, which GIMP runs at its start: it has no parameters.
inline constexpr const char* filterExtensionName = "extension-halvoren";

// Registers the extension with GIMP, beside the filters' procedures.
void registerFilterExtension();

// A filter run as the extension is given it: the filter's procedure name and its
// parameters as the procedure was called with them.
using ServedRun =
    std::function<ProcedureOutcome(const gchar* name, gint count, const GimpParam* parameters)>;

// The extension's run: serves filter runs until GIMP quits; never returns.
[[noreturn]] void serveFilterRuns(ServedRun run);

// Hands the filter procedure's call to the extension and gives its outcome; none when no
// extension serves runs, for the caller to run the filter itself.
std::optional<ProcedureOutcome> runInExtension(const gchar* name, gint count,
                                               const GimpParam* parameters);
