// halvoren-gimp: a GIMP 2.10 plug-in that hosts Halvoren's filter plug-ins. At every start of
// GIMP it reads the property lists of the filters in Halvoren's plug-in folder and registers
// one procedure for each (Filters > Halvoren > Rotate Left, ...), so that filters installed
// later appear at GIMP's next start; a run drives the filter on the active drawable, in the
// extension that GIMP starts beside them when it runs (gimp/filter_extension.h).
#include "base/io_exception.h"
#include "gimp/filter_extension.h"
#include "gimp/filter_procedure_run.h"
#include "gimp/plugin_folder.h"
#include "gimp/procedures/filter_procedures.h"

#include <libgimp/gimp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// GIMP's pipe to the plug-in, from the command line GIMP 2.10 starts it with:
// PROGRAM -gimp READ-PIPE WRITE-PIPE MODE STACK-TRACE-MODE.
int hostDescriptor = -1;

constexpr int mismatchAnswers[] = {1003, 1004, 1005};

char* text(const char* literal) {
    return const_cast<char*>(literal);
}

const GimpParamDef filterParameters[] = {
    {GIMP_PDB_INT32, text("run-mode"),
     text("The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }")},
    {GIMP_PDB_IMAGE, text("image"), text("The image")},
    {GIMP_PDB_DRAWABLE, text("drawable"), text("The canvas: the whole drawable is filtered")},
    {GIMP_PDB_INT32, text("mismatch-answer"),
     text("The Watermark Mismatch dialog's answer when the run shows no windows: 1003 apply "
          "the paint, 1004 send the canvas but ignore the paint, 1005 cancel (also any other "
          "value)")},
};

const GimpParamDef aboutParameters[] = {
    {GIMP_PDB_INT32, text("run-mode"),
     text("The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }")},
};

// The filters of the plug-in folder; empty, with the reason on standard error, when there is
// no folder to read.
FilterProcedures currentProcedures() {
    const std::optional<std::string> folder = filterFolder();
    if (!folder) {
        std::fprintf(stderr, "halvoren-gimp: no Halvoren plug-in folder is set (PluginPath)\n");
        return {};
    }
    try {
        return scanFilterProcedures(*folder);
    } catch (const ioException& error) {
        std::fprintf(stderr, "halvoren-gimp: %s\n", error.what());
        return {};
    }
}

void registerProcedures() {
    const FilterProcedures procedures = currentProcedures();
    for (const std::string& line : procedures.refused) {
        std::fprintf(stderr, "halvoren-gimp: skipped %s\n", line.c_str());
    }
    for (const FilterProcedure& procedure : procedures.procedures) {
        const std::string blurb = "Halvoren filter " + procedure.menuName;
        const std::string help =
            "Runs the filter plug-in " + procedure.fileName +
            " on the whole drawable, as a paint program that hosts filter plug-ins would.";
        gimp_install_procedure(procedure.name.c_str(), blurb.c_str(), help.c_str(), "Ortlan",
                               "Ortlan", "2026", procedure.menuLabel.c_str(),
                               "RGB*, GRAY*, INDEXED*", GIMP_PLUGIN, G_N_ELEMENTS(filterParameters),
                               0, filterParameters, nullptr);
        gimp_plugin_menu_register(procedure.name.c_str(), procedure.menuPath.c_str());

        const std::string aboutBlurb = "About the Halvoren filter " + procedure.menuName;
        gimp_install_procedure(procedure.aboutName.c_str(), aboutBlurb.c_str(), aboutBlurb.c_str(),
                               "Ortlan", "Ortlan", "2026", procedure.menuLabel.c_str(), "",
                               GIMP_PLUGIN, G_N_ELEMENTS(aboutParameters), 0, aboutParameters,
                               nullptr);
        gimp_plugin_menu_register(procedure.aboutName.c_str(), procedure.aboutMenuPath.c_str());
    }
}

void init() {
    registerProcedures();
    registerFilterExtension();
}

// Everything is registered at each start (init), none of it once for good.
void query() {}

// Whether this process is the extension, which runs the filters itself.
bool inExtension = false;

ProcedureOutcome dispatch(const gchar* name, gint count, const GimpParam* parameters) {
    const FilterProcedures procedures = currentProcedures();
    const FilterProcedure* procedure = findFilterProcedure(procedures, name);
    if (procedure == nullptr) {
        return {GIMP_PDB_EXECUTION_ERROR,
                std::string("The filter of ") + name +
                    " is no longer in Halvoren's plug-in folder; restart GIMP to update its "
                    "filter menu."};
    }
    ProcedureCall call;
    call.hostDescriptor = hostDescriptor;
    call.inExtension = inExtension;
    const bool about = procedure->aboutName == name;
    const gint needed = about ? 1 : 3;
    if (count < needed) {
        return {GIMP_PDB_CALLING_ERROR,
                std::string(name) + " needs " + std::to_string(needed) + " parameters"};
    }
    call.interactive =
        parameters[0].data.d_int32 != GIMP_RUN_NONINTERACTIVE && gimp_display_name() != nullptr;
    if (about) {
        return runAboutProcedure(*procedure, call);
    }
    if (!inExtension) {
        if (std::optional<ProcedureOutcome> outcome = runInExtension(name, count, parameters)) {
            return std::move(*outcome);
        }
    }
    call.image = parameters[1].data.d_image;
    call.drawable = parameters[2].data.d_drawable;
    if (count > 3) {
        for (const int answer : mismatchAnswers) {
            if (parameters[3].data.d_int32 == answer) {
                call.dialogAnswer = answer;
            }
        }
    }
    return runFilterProcedure(*procedure, call);
}

// No exception leaves for GIMP.
ProcedureOutcome guardedDispatch(const gchar* name, gint count, const GimpParam* parameters) {
    try {
        return dispatch(name, count, parameters);
    } catch (const std::exception& failure) {
        return {GIMP_PDB_EXECUTION_ERROR, failure.what()};
    } catch (...) {
        return {GIMP_PDB_EXECUTION_ERROR, "the filter failed"};
    }
}

void run(const gchar* name, gint count, const GimpParam* parameters, gint* returnCount,
         GimpParam** returnValues) {
    if (std::strcmp(name, filterExtensionName) == 0) {
        inExtension = true;
        serveFilterRuns(guardedDispatch);
    }
    const ProcedureOutcome outcome = guardedDispatch(name, count, parameters);
    returnOutcome(outcome, returnCount, returnValues);
}

const GimpPlugInInfo plugInInfo = {init, nullptr, query, run};

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "-gimp") == 0) {
        hostDescriptor = std::atoi(argv[2]);
    }
    return gimp_main(&plugInInfo, argc, argv);
}
