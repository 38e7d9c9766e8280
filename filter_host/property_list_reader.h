// Reads a filter's property list as a host does before it offers the filter: the list must
// be well formed, describe a filter of an interface version the host speaks, name its entry
// and accept flat RGB images.
#pragma once

#include "filter_interface/property_list.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct FilterDescription {
    std::string menuName;
    std::string category;
    std::string entryName;
    std::string enableCondition;
    std::uint32_t version = 0;
    ImageModeBits modes{};
    FilterCases cases{};
};

struct PropertyListReading {
    std::optional<FilterDescription> filter;
    // Why the list was refused, when it was.
    std::string error;
};

PropertyListReading readPropertyList(std::span<const std::uint8_t> bytes);
