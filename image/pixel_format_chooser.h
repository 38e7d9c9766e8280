// The program's own pixel-format chooser: every candidate gets a score for how closely it
// matches the wanted format, and the best one wins (the lowest index among equals).
#pragma once

#include "image/pixel_format_descriptor.h"

#include <span>

// How closely a candidate matches the wanted format; only a score above 0 is acceptable.
int pixelFormatScore(const PixelFormatDescriptor& wanted, const PixelFormatDescriptor& candidate);

// The index (1 … n, the position in candidates plus one) of the best candidate for the
// wanted format, or 0 when none scores above 0 or a draw or support flag is missing.
int choosePixelFormatByScore(std::span<const PixelFormatDescriptor> candidates,
                             const PixelFormatDescriptor& wanted);
