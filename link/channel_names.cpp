#include "link/channel_names.h"

#include "platform/private_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string linkName() {
    const char* name = std::getenv("HALVOREN_LINK_NAME");
    // A name is a name within the private folder, never a path out of it.
    return name != nullptr && *name != '\0' && std::strchr(name, '/') == nullptr
               ? std::string(name)
               : std::string("Halvoren");
}

LinkLocation linkLocation() {
    PrivateFolder folder = userPrivateFolder();
    if (folder.path.empty()) {
        return {{}, std::move(folder.refusal)};
    }
    return {folder.path + "/" + linkName(), {}};
}

std::string eventName(const std::string& link, ChannelEvent event) {
    static constexpr std::array<const char*, channelEventCount> suffixes = {
        "_pluginCancel", "_appCancel", "_pluginRead", "_pluginWrite", "_appRead", "_appWrite"};
    return link + suffixes[static_cast<std::size_t>(event)];
}

std::string doorbellName(const std::string& link, bool editorSide, std::uint32_t processId,
                         std::uint64_t token) {
    char tail[24];
    std::snprintf(tail, sizeof tail, "_%016llx", static_cast<unsigned long long>(token));
    return link + (editorSide ? "_app_" : "_plugin_") + std::to_string(processId) + tail;
}

std::uint32_t doorbellProcess(const std::string& link, const std::string& path) {
    for (const bool editorSide : {true, false}) {
        const std::string start = link + (editorSide ? "_app_" : "_plugin_");
        unsigned long processId = 0;
        unsigned long long token = 0;
        if (path.compare(0, start.size(), start) != 0 ||
            std::sscanf(path.c_str() + start.size(), "%lu_%16llx", &processId, &token) != 2 ||
            processId == 0 || processId > 0xffffffffUL) {
            continue;
        }
        // Only a name exactly as doorbellName spells it.
        if (doorbellName(link, editorSide, std::uint32_t(processId), token) == path) {
            return std::uint32_t(processId);
        }
    }
    return 0;
}
