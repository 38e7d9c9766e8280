#include "plugins/plugin_state.h"

PluginState& pluginState() {
    static PluginState state;
    return state;
}
