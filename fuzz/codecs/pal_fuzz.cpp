// The reader of a colour map in the text ".pal" form.
#include "codecs/colormap_file.h"
#include "read_one_input.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput(
        [&] { parsePalColours(std::string_view(reinterpret_cast<const char*>(data), size)); });
}
