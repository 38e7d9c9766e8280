// Reading the INPUT panorama of a command: its type from --from or from its name, a
// cylinder's vertical field of view from --vfov or its type's default.
#pragma once

#include "cli_prompts.h"
#include "command_line.h"
#include "geometry/painted_six_image.h"

#include <optional>
#include <string>

// The options every command that reads a panorama takes.
inline const char* const inputOptionsUsage =
    "  --from ID        the type of INPUT (see halvoren-cli types); else found from its name\n"
    "  --vfov DEGREES   vertical field of view of a cylindrical INPUT, 1 to 179\n";

// The usage text with the input options in place of its "%s".
std::string withInputOptions(const char* usage);

// The open index and field of view the options ask for, or the usage problem.
struct InputChoice {
    int openIndex = -1;
    std::optional<int> verticalFieldOfView;
    std::string problem;
};

InputChoice chooseInput(const CommandLine& line);

// Reads INPUT into the document; false after printing the file error.
bool readInput(PaintedSixImage& document, CliPrompts& prompts, const std::string& input,
               int openIndex);
