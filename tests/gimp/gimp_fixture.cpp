#include "tests/gimp/gimp_fixture.h"

#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void respellFilter(const fs::path& from, const fs::path& to, std::string_view text,
                   std::string_view spelling) {
    std::string bytes = readWholeFile(from);
    const std::size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos) << from;
    ASSERT_EQ(text.size(), spelling.size());
    bytes.replace(at, text.size(), spelling);
    std::ofstream(to, std::ios::binary) << bytes;
}

GimpTest::GimpTest() {
    const std::string environment =
        "export HOME=\"" + (folder / "home").string() + "\" GIMP2_DIRECTORY=\"" +
        (folder / "gimp-folder").string() +
        "\"\n"
        "export XDG_CONFIG_HOME=\"$HOME/.config\" XDG_CACHE_HOME=\"$HOME/.cache\" "
        "XDG_DATA_HOME=\"$HOME/.local/share\" ASAN_OPTIONS=detect_leaks=0\n";
    writeScript("run-gimp", environment + "exec \"" HALVOREN_GIMP_CONSOLE
                                          "\" -i -d -f --batch-interpreter "
                                          "plug-in-script-fu-eval \"$@\" -b '(gimp-quit 0)'");
    writeScript("run-gimp-windowed",
                environment + "exec \"" HALVOREN_GIMP_WINDOWED "\" -d -f -s --batch-interpreter "
                              "plug-in-script-fu-eval \"$@\" -b '(gimp-quit 0)'");
    // GIMP sets up a folder of its own on its first start; the plug-in comes after.
    fs::create_directories(folder / "home");
    int error = 0;
    ChildProcess setUp =
        ChildProcess::spawn({gimpScript(Gimp::Batch), "-b", "(gimp-quit 0)"}, error);
    EXPECT_TRUE(setUp.valid());
    while (setUp.valid() && !setUp.waitForEnd(60'000)) {
    }
    setUp.collect();
    const fs::path plugInFolder = folder / "gimp-folder" / "plug-ins" / "halvoren-gimp";
    fs::create_directories(plugInFolder);
    fs::create_symlink(HALVOREN_GIMP_PLUGIN, plugInFolder / "halvoren-gimp");

    // Halvoren's plug-in folder, as Preferences fill it, with a damaged file beside.
    const fs::path filters = folder / "filters";
    fs::create_directories(filters);
    for (const char* name :
         {"HalvorenLeft", "HalvorenRight", "HalvorenUp", "HalvorenDown", "HalvorenActivate"}) {
        fs::copy_file(builtPlugin(name), filters / (std::string(name) + ".8bf"));
    }
    std::ofstream(filters / "Damaged.8bf") << "\x7f"
                                              "ELF but nothing more";
    // A filter whose menu name is not UTF-8 (a Latin-1 letter), which GIMP could not take.
    respellFilter(filters / "HalvorenRight.8bf", filters / "Latin1.8bf", "\x0cRotate Right",
                  "\x0cRotate R\xe9ght");
    setSetting("PluginPath", filters.string());
}

void GimpTest::installTestCaller() {
    const fs::path plugInFolder = folder / "gimp-folder" / "plug-ins" / "gimp_test_caller";
    fs::create_directories(plugInFolder);
    fs::create_symlink(HALVOREN_GIMP_TEST_CALLER, plugInFolder / "gimp_test_caller");
}

std::string GimpTest::gimpScript(Gimp gimp) const {
    return (folder / (gimp == Gimp::Batch ? "run-gimp" : "run-gimp-windowed")).string();
}

void GimpTest::useGimp(const std::string& body, Gimp gimp) {
    const fs::path script = folder / "paint.scm";
    std::ofstream(script)
        << "(define (paint-block image drawable x y w h colour)\n"
           "  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE x y w h)\n"
           "  (gimp-context-set-foreground colour)\n"
           "  (gimp-drawable-edit-fill drawable FILL-FOREGROUND)\n"
           "  (gimp-selection-none image))\n"
           "(define (paint-canvas canvas)\n"
           "  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE canvas canvas)))\n"
           "         (drawable (car (gimp-image-get-active-drawable image))))\n"
        << body
        << "\n"
           "    (let ((result (string-append canvas \".gimp.bmp\")))\n"
           "      (file-bmp-save RUN-NONINTERACTIVE image\n"
           "        (car (gimp-image-get-active-drawable image)) result result))\n"
           "    (gimp-image-delete image)))\n";
    // Each batch command is a Script-Fu run of its own: loading and painting are one.
    setSetting(
        "PaintApp",
        writeScript("paint", "exec \"" + gimpScript(gimp) + "\" -b \"(begin (load \\\"" +
                                 script.string() +
                                 "\\\") (paint-canvas \\\"$1\\\"))\" > \"$1.gimp.log\" 2>&1"));
}

std::string GimpTest::paintInGimp(ServeProcess& editor, const std::string& size) {
    const std::string canvas = paintLaunched(editor, "paint " + size);
    EXPECT_TRUE(editor.waitFor("event show"));
    return canvas;
}

std::string GimpTest::saved(ServeProcess& editor) {
    const std::string result = (folder / "result.wrl").string();
    EXPECT_EQ(editor.command("save " + result + " --to vrml-png"), "ok saved " + result);
    return (folder / "result_FR.png").string();
}
