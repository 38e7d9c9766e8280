// --exposure STOPS and --tone clip|filmic: how a command shows float light in 8 bits (render's
// picture, convert's 8-bit pictures of a float panorama).
#pragma once

#include "command_line.h"
#include "image/exposure.h"

#include <string>

inline constexpr const char* exposureOptionUsage =
    "  --exposure STOPS float light is shown in 8 bits multiplied by 2^STOPS (-20 to 20;\n"
    "                   default 0); 8-bit panoramas are not changed by it\n"
    "  --tone clip      light above white shows as white (default)\n"
    "  --tone filmic    a film-like curve that rolls highlights off\n";

// The exposure the options ask for, or the problem with them for the usage message.
struct ExposureChoice {
    Exposure exposure;
    std::string problem;
};

ExposureChoice chooseExposure(const CommandLine& line);
