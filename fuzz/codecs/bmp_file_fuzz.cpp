// The BMP reader on any file.
#include "codecs/bmp_codec.h"
#include "read_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput(
        [&] { readBmpFile(fuzzInputFile(data, size), fuzzAllocator(size), nullptr); });
}
