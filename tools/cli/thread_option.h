// --threads N of the commands that convert and render: the threads their work runs on.
#pragma once

#include "command_line.h"

#include <string>

inline constexpr const char* threadsOptionUsage =
    "  --threads N      work on N threads (1 to 1024); else one for each processor the\n"
    "                   process may use (its CPU affinity and its control group's quota)\n";

// Applies --threads when given; the problem with its value for the usage message, else "".
std::string applyThreadsOption(const CommandLine& line);
