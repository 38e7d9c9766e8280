#include "gimp/filter_procedure_run.h"

#include "filter_host/filter_result_text.h"
#include "filter_host/filter_run.h"
#include "filter_host/plugin_library.h"
#include "gimp/drawable_canvas.h"
#include "gimp/gimp_user_interface.h"

#include <libgimp/gimpui.h>

#include <memory>

namespace {

constexpr const char* programName = "halvoren-gimp";

ProcedureOutcome failed(std::string error) {
    return {GIMP_PDB_EXECUTION_ERROR, std::move(error)};
}

struct LoadedFilter {
    FilterDescription description;
    std::unique_ptr<PluginLibrary> library;
};

// The filter file read and loaded again at run (it may have changed since GIMP started), and
// GTK set up when the filter may show windows.
std::optional<LoadedFilter> loadFilter(const FilterProcedure& procedure, const ProcedureCall& call,
                                       std::string& error) {
    PluginInspection inspection = inspectPlugin(procedure.fileName);
    if (!inspection.filter) {
        error = procedure.fileName + ": " + inspection.error;
        return std::nullopt;
    }
    std::string loadError;
    std::unique_ptr<PluginLibrary> library =
        PluginLibrary::load(procedure.fileName, *inspection.filter, loadError);
    if (!library) {
        error = procedure.fileName + ": " + loadError;
        return std::nullopt;
    }
    if (call.interactive) {
        gimp_ui_init(programName, FALSE);
    }
    return LoadedFilter{std::move(*inspection.filter), std::move(library)};
}

ProcedureOutcome outcomeOf(std::int16_t result) {
    if (result == filterNoError) {
        return {};
    }
    // A cancel, or an error the filter has told the user about itself.
    if (result == filterUserCanceled || result > 0) {
        return {GIMP_PDB_CANCEL, {}};
    }
    return failed(filterResultText(result));
}

} // namespace

ProcedureOutcome runFilterProcedure(const FilterProcedure& procedure, const ProcedureCall& call) {
    const std::string refusal = refuseDrawable(call.drawable);
    if (!refusal.empty()) {
        return failed(refusal);
    }
    std::string error;
    std::optional<LoadedFilter> filter = loadFilter(procedure, call, error);
    if (!filter) {
        return failed(error);
    }
    gimp_progress_init(procedure.menuName.c_str());
    HostImage image = readDrawable(call.drawable);

    GimpUserInterface userInterface(call.interactive, call.dialogAnswer, call.hostDescriptor,
                                    call.inExtension);
    FilterRunHooks hooks{[&userInterface] { return userInterface.hostClosing(); },
                         [](std::int32_t done, std::int32_t total) {
                             if (total > 0) {
                                 gimp_progress_update(double(done) / double(total));
                             }
                         }};
    FilterRun run(filter->library->entry(), image, userInterface.platformData(),
                  filter->description.cases[0], hooks);
    const std::int16_t result = run.run();
    gimp_progress_end();
    if (result == filterNoError) {
        // The new view and the selection's round trip are one step in the undo history.
        const gint32 picture = gimp_item_get_image(call.drawable);
        gimp_image_undo_group_start(picture);
        writeDrawable(call.drawable, image);
        gimp_image_undo_group_end(picture);
        if (call.interactive) {
            gimp_displays_flush();
        }
    }
    return outcomeOf(result);
}

ProcedureOutcome runAboutProcedure(const FilterProcedure& procedure, const ProcedureCall& call) {
    std::string error;
    std::optional<LoadedFilter> filter = loadFilter(procedure, call, error);
    if (!filter) {
        return failed(error);
    }
    GimpUserInterface userInterface(call.interactive, call.dialogAnswer, call.hostDescriptor,
                                    call.inExtension);
    HostImage none;
    FilterRun run(filter->library->entry(), none, userInterface.platformData(),
                  filter->description.cases[0], {});
    const std::int16_t result = run.about();
    if (result == filterNoError && userInterface.shown() == 0) {
        userInterface.answerBox(
            procedure.menuName.c_str(),
            (procedure.menuName + "\nA Halvoren filter, from " + procedure.fileName).c_str(),
            hostBoxOk | hostBoxIconInformation);
    }
    return outcomeOf(result);
}

void returnOutcome(const ProcedureOutcome& outcome, gint* returnCount, GimpParam** returnValues) {
    static GimpParam values[2];
    static std::string error;
    error = outcome.error;
    values[0].type = GIMP_PDB_STATUS;
    values[0].data.d_status = outcome.status;
    *returnCount = 1;
    if (!error.empty()) {
        values[1].type = GIMP_PDB_STRING;
        values[1].data.d_string = error.data();
        *returnCount = 2;
    }
    *returnValues = values;
}
