// The canvas's way through one filter run: the plug-in asks the host for the whole image,
// sends it tile by tile to the editor, asks for the whole output and fills it tile by tile
// with what the editor sends back, then stamps the watermark of the view it received.
#pragma once

#include "filter_interface/filter_interface.h"
#include "link/pixel_rows.h"
#include "plugins/plugin_state.h"
#include "plugins/plugin_values.h"

#include <cstdint>

// Whether the host's image can travel: at least the three colour planes, and a size a tile
// rectangle can describe. Otherwise the result the Start selector answers.
std::int16_t checkTransferable(const FilterRecord& record);

// After a successful openChannel: asks the host for the whole image in its three colour
// planes and writes the run's command, the apply-paint flag and the multipliers.
void setUpTransfer(FilterRecord& record, PluginState& state, const PluginValues& values);

// The host's input image as the link reads it: the colour planes asked for, whole.
PixelRows hostInput(const FilterRecord& record);

// Sends the canvas and receives the answer. Leaves the result alone (0) or sets it to 1, or
// to the host's error when the host could not provide the output; the input and output
// rectangles are empty afterwards either way.
void transferCanvas(FilterRecord& record, PluginState& state, std::int16_t& result);

// Lets the host handle its waiting input while the plug-in waits; true when the plug-in
// must abort (the host is being closed, or its abort test says so).
bool pumpHostMessages(const FilterRecord& record);
