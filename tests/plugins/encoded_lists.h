// The property list of each row of the plug-in table, encoded as the libraries carry it.
#pragma once

#include "plugins/plugin_values.h"

#include <cstdint>
#include <vector>

inline const std::vector<std::uint8_t>& encodedPluginList(std::size_t row) {
    static const std::vector<std::vector<std::uint8_t>> lists = [] {
        std::vector<std::vector<std::uint8_t>> all;
        auto add = [&all](const auto& list) { all.emplace_back(list.begin(), list.end()); };
        constexpr FilterProperties p0 = pluginProperties(pluginValueTable[0]);
        constexpr FilterProperties p1 = pluginProperties(pluginValueTable[1]);
        constexpr FilterProperties p2 = pluginProperties(pluginValueTable[2]);
        constexpr FilterProperties p3 = pluginProperties(pluginValueTable[3]);
        constexpr FilterProperties p4 = pluginProperties(pluginValueTable[4]);
        add(encodePropertyList<propertyListSize(p0)>(p0));
        add(encodePropertyList<propertyListSize(p1)>(p1));
        add(encodePropertyList<propertyListSize(p2)>(p2));
        add(encodePropertyList<propertyListSize(p3)>(p3));
        add(encodePropertyList<propertyListSize(p4)>(p4));
        return all;
    }();
    return lists[row];
}
