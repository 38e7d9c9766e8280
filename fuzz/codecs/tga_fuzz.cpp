// The Targa decoder on bytes in memory, through the byte source the reader installs.
#include "codecs/tga_codec.h"
#include "read_one_input.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput([&] {
        TgaMemoryStream stream(std::span<const std::uint8_t>(data, size));
        ScopedTgaByteSource source(tgaMemoryByte);
        decodeTga("fuzz.tga", &stream, size, fuzzAllocator(size), nullptr);
    });
}
