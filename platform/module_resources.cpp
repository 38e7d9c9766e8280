#include "platform/module_resources.h"

namespace {

const ResourceBundle noResources{};
const ResourceBundle* installed = &noResources;

} // namespace

const ResourceBundle* setModuleResources(const ResourceBundle* bundle) {
    const ResourceBundle* previous = installed;
    installed = bundle != nullptr ? bundle : &noResources;
    return previous == &noResources ? nullptr : previous;
}

const ResourceBundle& moduleResources() {
    return *installed;
}

std::optional<std::span<const std::uint8_t>> findModuleResource(std::string_view name,
                                                                std::string_view type) {
    return findResource(*installed, name, type);
}
