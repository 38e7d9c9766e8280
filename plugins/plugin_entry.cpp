// The one source each plug-in library is built from: HALVOREN_PLUGIN_INDEX picks the row of
// the plug-in table and HALVOREN_PLUGIN_ENTRY names the one function the library exports.
// The library's property list lies in its section ".pipl", where hosts read it without
// loading the library.
#include "filter_interface/property_list.h"
#include "plugins/filter_main.h"
#include "plugins/plugin_values.h"

#if !defined(HALVOREN_PLUGIN_INDEX) || !defined(HALVOREN_PLUGIN_ENTRY)
#error "a plug-in is built with HALVOREN_PLUGIN_INDEX and HALVOREN_PLUGIN_ENTRY"
#endif

#define HALVOREN_TEXT(name) #name
#define HALVOREN_NAME_TEXT(name) HALVOREN_TEXT(name)

namespace {

constexpr PluginValues values = pluginValueTable[HALVOREN_PLUGIN_INDEX];
static_assert(values.entryName == HALVOREN_NAME_TEXT(HALVOREN_PLUGIN_ENTRY),
              "the exported entry must be the one the property list names");

constexpr FilterProperties properties = pluginProperties(values);

// The section holds the list alone: clang's address sanitizer would pad it with a red zone
// (GCC's leaves globals in a section of their own alone).
#if defined(__clang__)
#define HALVOREN_UNPADDED clang::no_sanitize("address")
#else
#define HALVOREN_UNPADDED
#endif
[[gnu::used, gnu::section(".pipl"), HALVOREN_UNPADDED]] constexpr auto propertyList =
    encodePropertyList<propertyListSize(properties)>(properties);

[[gnu::constructor]] void attach() {
    pluginAttached();
}

} // namespace

extern "C" [[gnu::visibility("default")]] void HALVOREN_PLUGIN_ENTRY(std::int16_t selector,
                                                                     void* parameters,
                                                                     intptr_t* /*data*/,
                                                                     std::int16_t* result) {
    runPluginEntry(values, selector, parameters, result);
}
