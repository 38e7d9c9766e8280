// The filter routine the five plug-ins share: the selectors of a filter run, the About box,
// the library's attach, and the entry's guard that lets no exception reach the host.
#pragma once

#include "filter_interface/filter_interface.h"
#include "plugins/plugin_values.h"

#include <cstdint>

// Handles selectors 1 to 5 (and ignores any other) for the plug-in with these values.
void filterMain(std::int16_t selector, FilterRecord* record, std::int16_t* result,
                const PluginValues& values);

// The About selector: the Activate plug-in shows its box, the others do nothing.
void showAbout(const FilterAboutRecord* record, const PluginValues& values);

// Everything the exported entry does: About itself, the rest through filterMain, with the
// host's platform data as the owner of every box shown meanwhile.
void runPluginEntry(const PluginValues& values, std::int16_t selector, void* parameters,
                    std::int16_t* result) noexcept;

// Called when the library is attached to the host process.
void pluginAttached() noexcept;
