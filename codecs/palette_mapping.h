// Turning a 24-bit picture into colour-map indexes, directly or with error diffusion.
#pragma once

#include "base/int_size.h"
#include "codecs/colormap.h"

#include <cstdint>
#include <vector>

// One index per pixel of the rows (rows[0] is the bottom row), in that row order, width ×
// height of them. Strength 0 maps each pixel on its own; above 0 the mapping error is
// diffused over the neighbours (Floyd–Steinberg weights 7, 3, 5, 1 sixteenths) and stops at
// pixels brighter than the strength.
std::vector<std::uint8_t> mapToIndexes(const Colormap& colormap, IntSize size,
                                       const std::uint8_t* const* rows, int strength);
