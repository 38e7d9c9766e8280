// The save type a command writes its OUTPUT as: --to, else the only type whose pattern fits
// the name longest. Several equally good types are not guessed between. An OUTPUT that ends in
// the type's extension without its pattern ("sky.jpg" for "*_px.jpg") is saved under the
// pattern's name ("sky_px.jpg"), so that the face tags do not follow the extension.
#pragma once

#include "command_line.h"

#include <string>

struct OutputChoice {
    int saveIndex = -1;
    std::string problem;
    // The name to save under.
    std::string fileName;
};

OutputChoice chooseOutput(const CommandLine& line, const std::string& output);
