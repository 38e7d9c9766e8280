// The save type a command writes its OUTPUT as: --to, else the only type whose pattern fits
// the name longest. Several equally good types are not guessed between.
#pragma once

#include "command_line.h"

#include <string>

struct OutputChoice {
    int saveIndex = -1;
    std::string problem;
};

OutputChoice chooseOutput(const CommandLine& line, const std::string& output);
