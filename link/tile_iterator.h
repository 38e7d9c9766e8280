// The order in which a canvas travels through the block: tiles of 256 x 256 pixels, row by
// row from the top left; the last column and the last row are as wide and high as what is
// left. Both sides walk a canvas of a given size with these operations.
#pragma once

#include "base/int_size.h"
#include "link/ipc_block.h"

// The first tile of a canvas. A canvas side beyond what a TileRect can hold (32767) is
// taken as that largest side, so the rectangle never wraps; check sizes before sending.
void firstTile(IntSize canvas, TileRect& tile) noexcept;

// Moves to the next tile; false, with the rectangle unchanged, after the last one or when
// the rectangle is empty.
bool nextTile(IntSize canvas, TileRect& tile) noexcept;

bool isFirstTile(const TileRect& tile) noexcept;
bool isLastTile(const TileRect& tile, IntSize canvas) noexcept;

// Sets all four values to 0.
void clearTile(TileRect& tile) noexcept;

// The tile's width and height in pixels (0 when empty or reversed).
int tileWidth(const TileRect& tile) noexcept;
int tileHeight(const TileRect& tile) noexcept;
