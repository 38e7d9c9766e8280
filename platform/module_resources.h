// The resources of the running module: the bundle that the program, or a plug-in library
// at its entry, installs as its own. Loaders of pictures and dialogs look here.
#pragma once

#include "platform/resource_bundle.h"

// Installs the module's bundle and returns the previous one (none when no bundle was
// installed); none installs the empty bundle again.
const ResourceBundle* setModuleResources(const ResourceBundle* bundle);

// The installed bundle; an empty one until a module installs its own.
const ResourceBundle& moduleResources();

// findResource in the module's bundle.
std::optional<std::span<const std::uint8_t>> findModuleResource(std::string_view name,
                                                                std::string_view type);
