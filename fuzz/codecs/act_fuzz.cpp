// The reader of a colour map in the binary ".act" form.
#include "codecs/colormap_file.h"
#include "read_one_input.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput([&] { parseActColours(std::span<const std::uint8_t>(data, size)); });
}
