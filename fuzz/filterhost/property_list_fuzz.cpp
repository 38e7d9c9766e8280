// A plug-in's property list as the host reads it from a library file.
#include "filter_host/property_list_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PropertyListReading reading = readPropertyList({data, size});
    if (reading.filter && reading.filter->entryName.empty()) {
        __builtin_trap();
    }
    return 0;
}
