// Moving one tile between a picture and the block's pixel area, where it lies packed, red,
// green, blue, row after row. A tile that is not a valid tile inside the picture copies
// nothing, so a bad rectangle can never reach outside the picture or the block.
#pragma once

#include "link/ipc_block.h"
#include "link/pixel_rows.h"

// The tile of the picture into the pixel area; false when nothing was copied.
bool copyTileToBlock(const PixelRows& picture, const TileRect& tile, IPCBlock& block) noexcept;

// The pixel area into the tile of the picture; false when nothing was copied.
bool copyTileFromBlock(const IPCBlock& block, const TileRect& tile,
                       const PixelRows& picture) noexcept;
