// The settings the PCX writer follows, all optional: the colour map file, the dithering
// strength and whether faces are scaled to 256 × 256 first.
#pragma once

#include <string>

struct PcxSettings {
    std::string colormap; // "PCXColormap": empty means the QuakeII palette
    int dither = 160;     // "PCXDither": 0 … 255, 0 means no dithering
    bool resize = true;   // "PCXResize": scale faces to 256 × 256
};

// The stored values, the user's first, with the defaults above for those not set.
PcxSettings readPcxSettings();
