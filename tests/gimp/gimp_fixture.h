// GIMP as the paint program of end-to-end tests: a private GIMP folder and home, set up by
// GIMP's first start, halvoren-gimp installed there, Halvoren's plug-in folder with the five
// filters (and a damaged file), and a paint program that opens the canvas in GIMP, runs a
// Script-Fu body on it and saves what GIMP then holds.
#pragma once

#include "tests/editor/end_to_end_fixture.h"

#include <filesystem>
#include <string>
#include <string_view>

// Copies a plug-in file with the first occurrence of text replaced by spelling (of the same
// length): a filter whose property list says something else.
void respellFilter(const std::filesystem::path& from, const std::filesystem::path& to,
                   std::string_view text, std::string_view spelling);

class GimpTest : public ServeTest {
protected:
    GimpTest();

    enum class Gimp {
        // gimp-console in batch mode: no windows.
        Batch,
        // GIMP with its windows, on the display of the test.
        Windowed,
    };

    // GIMP as the paint program: it runs the Script-Fu body with `canvas` bound to the canvas
    // file's name, `image` and `drawable` to the canvas opened in GIMP, then saves what it
    // holds as CANVAS.gimp.bmp; its output goes to CANVAS.gimp.log.
    void useGimp(const std::string& body, Gimp gimp = Gimp::Batch);

    // Runs Paint this view on a canvas of that size and waits for GIMP to end.
    std::string paintInGimp(ServeProcess& editor, const std::string& size);

    // Installs in GIMP the tests' caller of the filters (gimp_test_caller.cpp), which GIMP
    // starts at its next start.
    void installTestCaller();

    // The panorama serve holds now, saved; the name of its front face.
    std::string saved(ServeProcess& editor);

private:
    std::string gimpScript(Gimp gimp) const;
};
