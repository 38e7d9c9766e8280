// Giving memory back to the system while the block it lies in stays allocated.
#pragma once

#include <cstddef>
#include <cstdint>

// The whole pages inside [begin, begin + bytes) go back to the system: their contents are
// lost and read as zeros if touched again. For memory no one reads any more whose block
// cannot be freed yet (one tile of a face held in one block).
void discardWholePages(std::uint8_t* begin, std::size_t bytes);
