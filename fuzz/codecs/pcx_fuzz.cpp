// The PCX decoder on bytes in memory.
#include "codecs/pcx_codec.h"
#include "read_one_input.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput([&] {
        decodePcx("fuzz.pcx", std::span<const std::uint8_t>(data, size), fuzzAllocator(size),
                  nullptr);
    });
}
