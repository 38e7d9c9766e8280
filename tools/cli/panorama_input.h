// Reading the INPUT panorama of a command: a file, or the installation's default panorama
// ("@default") or one of its templates ("@template:NAME"); its type from --from or from its
// name, a cylinder's vertical field of view from --vfov or its type's default.
#pragma once

#include "cli_prompts.h"
#include "command_line.h"
#include "geometry/painted_six_image.h"

#include <memory>
#include <optional>
#include <string>

// The options every command that reads a panorama takes; "%s" is the range of --vfov.
inline const char* const inputOptionsUsage =
    "  INPUT is a panorama file, @default for the default panorama or\n"
    "  @template:NAME for the template NAME (orientation_FR.png, graded_sky_FR.png, ...,\n"
    "  read as the type its name fits)\n"
    "  --from ID        the type of INPUT (see halvoren-cli types); else found from its name\n"
    "  --vfov DEGREES   vertical field of view of a cylindrical INPUT, %s\n";

// The usage text with the input options in place of its "%s".
std::string withInputOptions(const char* usage);

// The open index and field of view the options ask for, or the usage problem.
struct InputChoice {
    int openIndex = -1;
    std::optional<int> verticalFieldOfView;
    std::string problem;
};

InputChoice chooseInput(const CommandLine& line);

struct InputPanorama {
    std::unique_ptr<PaintedSixImage> document;
    // The file read and the open type it was read as.
    std::string fileName;
    int openIndex = -1;
};

// Reads INPUT as the open type openIndex (−1: found from the name); none after the error
// was printed. A picture its reader could not decode to its end, or faces without pixels,
// fail the read; faces left blank or of different sizes are told on standard error.
std::optional<InputPanorama> readInput(CliPrompts& prompts, const std::string& input,
                                       int openIndex);
