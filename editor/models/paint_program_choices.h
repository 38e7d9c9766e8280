// The paint programs found on the machine, for Preferences to offer: GIMP and Krita, and
// every program whose desktop entry opens BMP or EXR pictures (MimeType image/bmp or
// image/x-exr). Desktop entries come from the "applications" folders of the XDG data
// folders, the user's before the machine's; an entry of the same id in an earlier folder
// hides the later ones. A program is offered only when it can be run on a file alone, as
// "PaintApp" is: an Exec line of the program and at most a file or URL field code.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PaintProgramChoice {
    // The entry's Name: "GNU Image Manipulation Program".
    std::string name;
    // The program's path, as "PaintApp" holds it.
    std::string program;
};

// $XDG_DATA_HOME (else ~/.local/share), then $XDG_DATA_DIRS (else /usr/local/share and
// /usr/share), each with "applications" appended.
std::vector<std::filesystem::path> applicationFolders();

// The program a desktop entry's text offers, or none: not an application, hidden, no Exec
// to run on a file alone, neither GIMP nor Krita nor opening BMP or EXR, or a program that
// cannot be found or run.
std::optional<PaintProgramChoice> paintProgramOfEntry(std::string_view entry);

// The paint programs of those folders' entries, GIMP and Krita first, then by name; each
// program once. GIMP and Krita found in $PATH without an entry are offered too.
std::vector<PaintProgramChoice>
findPaintPrograms(const std::vector<std::filesystem::path>& folders);
