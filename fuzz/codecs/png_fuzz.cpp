// The PNG reader on any file.
#include "codecs/png_codec.h"
#include "read_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput(
        [&] { readPngFile(fuzzInputFile(data, size), fuzzAllocator(size), nullptr); });
}
