// A GIMP extension of the tests: a caller of the Halvoren filters from a process of its own,
// while GIMP's batch interpreter waits in another filter. Once a line comes on the FIFO that
// HALVOREN_TEST_CALLER_GATE names, it runs plug-in-halvoren-rotate-left on GIMP's first image
// and writes the call's status ("success", "execution error", ...) and error text to the file
// HALVOREN_TEST_CALLER_RESULT names.
#include <libgimp/gimp.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void query() {
    gimp_install_procedure("extension-halvoren-test-caller", "Calls a Halvoren filter",
                           "A caller of the tests", "Ortlan", "Ortlan", "2026", nullptr, "",
                           GIMP_EXTENSION, 0, 0, nullptr, nullptr);
}

void run(const gchar*, gint, const GimpParam*, gint* returnCount, GimpParam** returnValues) {
    static GimpParam values[1];
    values[0].type = GIMP_PDB_STATUS;
    values[0].data.d_status = GIMP_PDB_SUCCESS;
    *returnCount = 1;
    *returnValues = values;
    gimp_extension_ack();
    const char* gate = std::getenv("HALVOREN_TEST_CALLER_GATE");
    const char* result = std::getenv("HALVOREN_TEST_CALLER_RESULT");
    if (gate == nullptr || result == nullptr) {
        return;
    }
    std::string line;
    std::ifstream in(gate);
    std::getline(in, line);
    gint count = 0;
    gint32* images = gimp_image_list(&count);
    if (count < 1) {
        std::ofstream(result) << "no image\n";
        return;
    }
    const gint32 image = images[0];
    g_free(images);
    gint returned = 0;
    GimpParam* answer = gimp_run_procedure(
        "plug-in-halvoren-rotate-left", &returned, GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE,
        GIMP_PDB_IMAGE, image, GIMP_PDB_DRAWABLE, gimp_image_get_active_drawable(image),
        GIMP_PDB_INT32, 1005, GIMP_PDB_END);
    const char* status = "no answer";
    if (returned > 0) {
        switch (answer[0].data.d_status) {
        case GIMP_PDB_SUCCESS:
            status = "success";
            break;
        case GIMP_PDB_CANCEL:
            status = "cancel";
            break;
        case GIMP_PDB_EXECUTION_ERROR:
            status = "execution error";
            break;
        default:
            status = "other error";
        }
    }
    std::ofstream(result) << status << "\n" << gimp_get_pdb_error() << "\n";
    gimp_destroy_params(answer, returned);
}

const GimpPlugInInfo plugInInfo = {nullptr, nullptr, query, run};

} // namespace

int main(int argc, char** argv) {
    return gimp_main(&plugInInfo, argc, argv);
}
