// The editor's checks of what a peer wrote into the shared block: the input is the block's
// header as the peer leaves it, then the size of the canvas the editor holds. A check may
// refuse anything; it must never crash, overrun or run away.
#include "editor/engine/block_snapshot.h"
#include "link/block_validation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto block = std::make_unique<IPCBlock>();
    constexpr std::size_t headerBytes = offsetof(IPCBlock, pixels);
    std::memset(static_cast<void*>(block.get()), 0, headerBytes);
    std::memcpy(static_cast<void*>(block.get()), data, std::min(size, headerBytes));
    IntSize current{};
    if (size >= headerBytes + 2 * sizeof(std::int32_t)) {
        std::memcpy(&current.width, data + headerBytes, sizeof(std::int32_t));
        std::memcpy(&current.height, data + headerBytes + sizeof(std::int32_t),
                    sizeof(std::int32_t));
    }
    BlockSnapshot snapshot;
    const IPCBlock& header = snapshot.take(*block);
    if (checkReceivedStep(header, current) == nullptr) {
        // What the engine then works out from the values: a shift of the view, the tile's
        // place, a template's name.
        checkShiftedView(header.heading + header.headingMultiplier,
                         header.pitch + header.pitchMultiplier);
        validTile(header.tile, blockCanvasSize(header));
    }
    checkCanvasToSend(header);
    if (checkTemplateName(header) == nullptr) {
        templateName(header);
    }
    return 0;
}
