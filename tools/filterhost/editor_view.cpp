#include "tools/filterhost/editor_view.h"

#include "link/channel_names.h"
#include "link/ipc_block.h"
#include "platform/shared_memory.h"

#include <cmath>
#include <cstddef>

std::optional<EditorView> editorView() {
    const LinkLocation location = linkLocation();
    SharedMemory block;
    if (location.prefix.empty() ||
        block.openExisting(location.prefix) != SharedMemory::Result::Done) {
        return std::nullopt;
    }
    // Read as bytes, not mapped: nothing here can touch the block, and a block cut short by
    // another program is just a refusal.
    std::uint16_t version = 0;
    std::uint32_t editor = 0;
    EditorView view;
    if (!block.readAt(offsetof(IPCBlock, version), &version, sizeof version) ||
        !block.readAt(offsetof(IPCBlock, editorProcessId), &editor, sizeof editor) ||
        !block.readAt(offsetof(IPCBlock, heading), &view.heading, sizeof view.heading) ||
        !block.readAt(offsetof(IPCBlock, pitch), &view.pitch, sizeof view.pitch)) {
        return std::nullopt;
    }
    if (version != ipcVersion || editor == 0 || !std::isfinite(view.heading) ||
        !std::isfinite(view.pitch)) {
        return std::nullopt;
    }
    return view;
}
