#include "platform/resource_bundle.h"

#include "base/ascii_case.h"

#include <algorithm>

std::optional<std::span<const std::uint8_t>>
findResource(const ResourceBundle& bundle, std::string_view name, std::string_view type) {
    const auto exact = std::ranges::find_if(bundle.entries, [&](const EmbeddedResource& entry) {
        return entry.name == name && entry.type == type;
    });
    if (exact != bundle.entries.end()) {
        return exact->bytes;
    }
    const auto folded = std::ranges::find_if(bundle.entries, [&](const EmbeddedResource& entry) {
        return equalIgnoringAsciiCase(entry.name, name) && equalIgnoringAsciiCase(entry.type, type);
    });
    if (folded != bundle.entries.end()) {
        return folded->bytes;
    }
    return std::nullopt;
}
