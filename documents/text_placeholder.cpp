#include "documents/text_placeholder.h"

std::string fillPlaceholder(std::string_view text, std::string_view value) {
    const std::size_t slot = text.find("%s");
    if (slot == std::string_view::npos) {
        return std::string(text);
    }
    std::string filled;
    filled.reserve(text.size() + value.size());
    filled.append(text.substr(0, slot));
    filled.append(value);
    filled.append(text.substr(slot + 2));
    return filled;
}
