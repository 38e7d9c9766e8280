// Mip levels made in linear light with a box filter of exact coverage: each texel of the next
// level is the area average of the texels of this level that its footprint covers. A side
// that halves evenly averages pairs; an odd side of n texels becomes floor(n / 2) texels of
// n / floor(n / 2) source texels each, the shared texels weighted by the part they give, so
// that no row or column is dropped and the average brightness of the level is kept.
#pragma once

#include "cube_maps/linear_image.h"
#include "cube_maps/rgba8_image.h"

#include <vector>

// The level below: each side halved, rounded down, at least 1.
LinearImage nextMipLevel(const LinearImage& level, unsigned threads);

// The level below an 8-bit sRGB level, in linear light: nextMipLevel(linearFromSrgb8(level)),
// made without the linear copy of the level where its sides are even.
LinearImage nextMipLevel(const Rgba8Image& level, unsigned threads);

// The chain of levelCount levels starting with the base as level 0.
std::vector<LinearImage> buildMipChain(LinearImage base, int levelCount, unsigned threads);
