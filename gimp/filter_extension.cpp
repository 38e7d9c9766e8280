/*
 * Joins the short-lived process of a filter's procedure to the extension process that stays. In
 * the extension, serveFilterRuns keeps the run function, installs a temporary procedure,
 * acknowledges GIMP's start and then answers calls in a loop; runServed passes such a call to the
 * kept function and returns its outcome. In the other process, runInExtension packs a call into
 * that procedure's five parameters, runs it through GIMP and unpacks the status and error text.
 * Both sides depend on the same parameter order.
 */
#include "gimp/filter_extension.h"

#include <gegl.h>

#include <string>
#include <utility>

namespace {

// The temporary procedure the extension installs: a filter procedure's parameters and the
// filter procedure's name.
constexpr const char* servedName = "extension-halvoren-run-filter";
constexpr gint servedCount = 5;

char* text(const char* literal) {
    return const_cast<char*>(literal);
}

// runInExtension fills its values in this order and runServed reads the name at index 4, so a
// change of order must reach both.
const GimpParamDef servedParameters[servedCount] = {
    {GIMP_PDB_INT32, text("run-mode"),
     text("The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }")},
    {GIMP_PDB_IMAGE, text("image"), text("The image")},
    {GIMP_PDB_DRAWABLE, text("drawable"), text("The canvas: the whole drawable is filtered")},
    {GIMP_PDB_INT32, text("mismatch-answer"),
     text("The Watermark Mismatch dialog's answer when the run shows no windows")},
    {GIMP_PDB_STRING, text("procedure"),
     text("The filter's procedure, such as plug-in-halvoren-rotate-left")},
};

ServedRun served;
// A run in progress: GIMP can hand the extension a second run while the first one waits
// inside a call to GIMP.
bool serving = false;

void runServed(const gchar*, gint count, const GimpParam* parameters, gint* returnCount,
               GimpParam** returnValues) {
    ProcedureOutcome outcome;
    // The count is tested first: index 4 exists only when all five values came.
    if (count != servedCount || parameters[4].data.d_string == nullptr) {
        outcome = {GIMP_PDB_CALLING_ERROR, std::string(servedName) + " needs 5 parameters"};
    } else if (serving) {
        outcome = {GIMP_PDB_EXECUTION_ERROR,
                   "A Halvoren filter is running already; finish it, then run the filter "
                   "again."};
    } else {
        serving = true;
        // The count drops to 4 to leave out the name, so the function sees what the filter's own
        // procedure takes. It must not throw: the flag would stay set and later runs would be
        // refused.
        outcome = served(parameters[4].data.d_string, servedCount - 1, parameters);
        serving = false;
    }
    returnOutcome(outcome, returnCount, returnValues);
}

} // namespace

void registerFilterExtension() {
    gimp_install_procedure(filterExtensionName, "Runs the Halvoren filters in one process",
                           "Started by GIMP at its start: keeps one process for the Halvoren "
                           "filters, so that a filter's run does not set up GEGL each time.",
                           "Ortlan", "Ortlan", "2026", nullptr, "", GIMP_EXTENSION, 0, 0, nullptr,
                           nullptr);
}

void serveFilterRuns(ServedRun run) {
    served = std::move(run);
    gimp_install_temp_proc(servedName, "Runs a Halvoren filter in the Halvoren extension",
                           "Called by the Halvoren filters' procedures, with their parameters "
                           "and their name.",
                           "Ortlan", "Ortlan", "2026", nullptr, "", GIMP_TEMPORARY, servedCount, 0,
                           servedParameters, nullptr, runServed);
    // The temporary procedure is installed before this, so it exists once GIMP's start goes on.
    gimp_extension_ack();
    // After the acknowledgement: GIMP's start does not wait for GEGL.
    gegl_init(nullptr, nullptr);
    // GIMP's quit ends the process inside.
    for (;;) {
        // A timeout of 0 waits without limit for one message, so the loop does not spin.
        gimp_extension_process(0);
    }
}

std::optional<ProcedureOutcome> runInExtension(const gchar* name, gint count,
                                               const GimpParam* parameters) {
    if (count < 3 || !gimp_procedural_db_proc_exists(servedName)) {
        return std::nullopt;
    }
    GimpParam values[servedCount];
    for (gint i = 0; i < 3; ++i) {
        values[i] = parameters[i];
    }
    values[3].type = GIMP_PDB_INT32;
    // A call with three parameters sends 0, which is none of the answers main.cpp accepts, so the
    // dialog gets no preset answer.
    values[3].data.d_int32 = count > 3 ? parameters[3].data.d_int32 : 0;
    values[4].type = GIMP_PDB_STRING;
    values[4].data.d_string = const_cast<gchar*>(name);
    gint returnCount = 0;
    GimpParam* result = gimp_run_procedure2(servedName, &returnCount, servedCount, values);
    ProcedureOutcome outcome;
    if (returnCount < 1 || result[0].type != GIMP_PDB_STATUS) {
        // A failure here is still an outcome, not none, so the caller does not run the filter a
        // second time.
        outcome = {GIMP_PDB_EXECUTION_ERROR, "The Halvoren extension gave no answer."};
    } else {
        outcome.status = result[0].data.d_status;
        if (returnCount > 1 && result[1].type == GIMP_PDB_STRING &&
            result[1].data.d_string != nullptr) {
            // Copied into the outcome before gimp_destroy_params frees the string.
            outcome.error = result[1].data.d_string;
        } else if (outcome.status != GIMP_PDB_SUCCESS && outcome.status != GIMP_PDB_CANCEL) {
            // GIMP's own reason, such as the extension's end during the run.
            outcome.error = gimp_get_pdb_error();
        }
    }
    gimp_destroy_params(result, returnCount);
    return outcome;
}
