// The five plug-ins are one source; these are the values in which they differ, and the
// property list each carries.
#pragma once

#include "filter_interface/property_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct PluginValues {
    std::string_view libraryName;
    std::string_view entryName;
    std::string_view menuName;
    std::string_view scopeText;
    std::int32_t command = 0;
    float headingMultiplier = 0.0f;
    float pitchMultiplier = 0.0f;
    // Only the Activate plug-in answers the About selector.
    bool showsAbout = false;
};

inline constexpr std::int32_t pluginCommandActivate = 20;
inline constexpr std::int32_t pluginCommandShift = 21;

inline constexpr std::array<PluginValues, 5> pluginValueTable = {{
    {"HalvorenLeft", "ShiftLeft", "Rotate Left", "Ortlan Rotate Left Halvoren", pluginCommandShift,
     1.0f, 0.0f, false},
    {"HalvorenUp", "ShiftUp", "Tilt Up", "Ortlan Tilt Up Halvoren", pluginCommandShift, 0.0f, 1.0f,
     false},
    {"HalvorenRight", "ShiftRight", "Rotate Right", "Ortlan Rotate Right Halvoren",
     pluginCommandShift, -1.0f, 0.0f, false},
    {"HalvorenDown", "ShiftDown", "Tilt Down", "Ortlan Tilt Down Halvoren", pluginCommandShift,
     0.0f, -1.0f, false},
    {"HalvorenActivate", "UpdateAndActivate", "Launch Halvoren...", "Ortlan Launch Halvoren",
     pluginCommandActivate, 0.0f, 0.0f, true},
}};

inline constexpr std::string_view pluginCategory = "Halvoren";
inline constexpr std::int16_t pluginTerminologyId = 16000;

// The property list of one plug-in: RGB images only, flat images with or without a
// selection; floating selections and layers with transparency cannot be filtered.
constexpr FilterProperties pluginProperties(const PluginValues& values) {
    constexpr std::uint8_t flatFlags =
        caseDontCopyToDestination | caseWorksWithBlankData | caseWritesOutsideSelection;
    constexpr FilterCaseInfo flat{handlingStraightData, handlingStraightData, flatFlags, 0};
    constexpr FilterCaseInfo refusedSelection{handlingCannotFilter, handlingCannotFilter, 0x0f, 0};
    constexpr FilterCaseInfo refusedWhole{handlingCannotFilter, handlingCannotFilter, 0x07, 0};
    return FilterProperties{
        .menuName = values.menuName,
        .category = pluginCategory,
        .version = filterInterfaceVersion,
        .entryName = values.entryName,
        .terminology = {.version = 0,
                        .classId = {'1', 'K', 'q', 'z'},
                        .eventId = {'1', 'K', 'q', 'z'},
                        .resourceId = pluginTerminologyId,
                        .scope = values.scopeText},
        .modes = imageModes(rgbImageMode),
        .enableCondition = "in (PSHOP_ImageMode, RGBMode)",
        .cases = {flat, flat, refusedSelection, refusedWhole, refusedSelection, refusedWhole,
                  refusedSelection},
    };
}
