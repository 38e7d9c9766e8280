#include "platform/resource_bundle.h"

#include <algorithm>

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

} // namespace

std::optional<std::span<const std::uint8_t>>
findResource(const ResourceBundle& bundle, std::string_view name, std::string_view type) {
    const auto exact = std::ranges::find_if(bundle.entries, [&](const EmbeddedResource& entry) {
        return entry.name == name && entry.type == type;
    });
    if (exact != bundle.entries.end()) {
        return exact->bytes;
    }
    const auto folded = std::ranges::find_if(bundle.entries, [&](const EmbeddedResource& entry) {
        return equalIgnoringCase(entry.name, name) && equalIgnoringCase(entry.type, type);
    });
    if (folded != bundle.entries.end()) {
        return folded->bytes;
    }
    return std::nullopt;
}
