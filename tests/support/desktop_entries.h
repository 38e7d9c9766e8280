// A machine of the tests' own for the paint programs Preferences offer: XDG data folders with
// desktop entries, and a program folder for $PATH with the programs they name. Of the entries,
// GIMP, Krita (by its name, though it lists no BMP or EXR) and a viewer of EXR pictures are
// offered; an older GIMP of the same id in a later folder, a text editor, a program run
// through another, an entry marked hidden and one whose program is missing are not.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

struct DesktopEntriesMachine {
    std::filesystem::path userData;    // for XDG_DATA_HOME
    std::filesystem::path machineData; // for XDG_DATA_DIRS
    std::filesystem::path programs;    // for PATH

    explicit DesktopEntriesMachine(const std::filesystem::path& folder)
        : userData(folder / "user-data"), machineData(folder / "machine-data"),
          programs(folder / "bin") {
        namespace fs = std::filesystem;
        fs::create_directories(userData / "applications");
        fs::create_directories(machineData / "applications/kde4");
        fs::create_directories(programs);
        for (const char* name : {"gimp-2.10", "krita", "viewer", "old-gimp", "notes", "painter"}) {
            std::ofstream(programs / name) << "#!/bin/sh\n";
            fs::permissions(programs / name, fs::perms::owner_all);
        }
        entry(userData / "applications/gimp.desktop",
              "Name=GNU Image Manipulation Program\nExec=gimp-2.10 %U\n"
              "MimeType=image/bmp;image/png;\n");
        entry(machineData / "applications/gimp.desktop",
              "Name=Old GIMP\nExec=old-gimp %U\nMimeType=image/bmp;\n");
        entry(machineData / "applications/kde4/krita.desktop",
              "Name=Krita\nExec=krita %F\nMimeType=application/x-krita;\n");
        entry(machineData / "applications/viewer.desktop", "Name=Picture Viewer\nExec=\"" +
                                                               (programs / "viewer").string() +
                                                               "\" %f\nMimeType=image/x-exr\n");
        entry(machineData / "applications/notes.desktop",
              "Name=Notes\nExec=notes %F\nMimeType=text/plain;\n");
        entry(machineData / "applications/wrapped.desktop",
              "Name=Wrapped\nExec=env LANG=C painter %F\nMimeType=image/bmp;\n");
        entry(machineData / "applications/hidden.desktop",
              "Name=Hidden\nExec=painter %F\nMimeType=image/bmp;\nHidden=true\n");
        entry(machineData / "applications/gone.desktop",
              "Name=Gone\nExec=no-such-painter %F\nMimeType=image/bmp;\n");
    }

private:
    static void entry(const std::filesystem::path& file, const std::string& keys) {
        std::ofstream(file) << "# made by the test\n[Desktop Entry]\nType=Application\n"
                            << keys << "\n[Desktop Action New]\nName=New\nExec=notes --new\n";
    }
};
